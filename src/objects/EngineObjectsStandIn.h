#pragma once
// Stand-ins for the engine object classes that the engine core uses, with the names and
// the little behaviour the core relies on; the real classes replace this file.

#include <quarn/qstr.h>
#include <tovanui/Dataset.h>
#include <tovanui/Image.h>
#include <tovanui/ImageBox.h>
#include <tovanui/Object.h>

namespace LoopSound
{
	void updateAll(float seconds);
	// 0 seconds: destroyDatasetSounds.
	void fadeOutAll(tovanui::Dataset* dataset, float seconds);
	void destroyDatasetSounds(tovanui::Dataset* dataset);
	void destroyAll();
	// The routine of the engine's loop-sound start thread.
	void starter();
}
