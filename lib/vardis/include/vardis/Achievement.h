#pragma once
// One achievement record of one profile. The manager creates and owns the records.

#include <quarn/qstr.h>

namespace vardis
{
	class Achievement
	{
	public:
		// The registered achievement name.
		qstr name;
		// 0 to 1 inclusive; 1 means unlocked.
		float progress = 0.0f;
		// Set when the record is created, loaded or changed; cleared when its file is written.
		bool changed = true;

		Achievement() = default;
		Achievement(const qstr& name, float progress);

		// Clamps the value to 0..1 and applies it when it raises the progress, or when it
		// differs and the manager allows decreases; each change is logged. Nothing is saved.
		// A value that is not a number is refused with a warning.
		void setProgress(float value);
		// setProgress with an explicit rule for decreases; true when the progress changed.
		bool applyProgress(float value, bool allowsDecrease);
	};
}
