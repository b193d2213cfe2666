/*
 * Gives every LoopSound function an empty body, so each call returns at once without effect.
 */
#include "objects/EngineObjectsStandIn.h"

#include <quarn/FileBase.h>
#include <quarn/qrdir.h>

namespace LoopSound
{
	void updateAll(float) { }
	void fadeOutAll(tovanui::Dataset*, float) { }
	void destroyDatasetSounds(tovanui::Dataset*) { }
	void destroyAll() { }
	void starter() { }
}
