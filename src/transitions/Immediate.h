#pragma once
// Switches at once inside start; never becomes the session's active transition.

#include "TransitionManager.h"

namespace Transitions
{
	class Immediate : public TransitionManager
	{
	public:
		void start(const qstr& target, float duration, const qstr& extra) override;
		bool update(float seconds) override;
	};
}
