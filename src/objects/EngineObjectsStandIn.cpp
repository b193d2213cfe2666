#include "objects/EngineObjectsStandIn.h"

#include <quarn/FileBase.h>
#include <quarn/qrdir.h>

namespace Inventory
{
	static qstr selectedItem;

	qstr getSelectedItem()
	{
		return selectedItem;
	}

	void selectItem(const qstr& name)
	{
		selectedItem = name;
	}
}

namespace LoopSound
{
	void updateAll(float) { }
	void fadeOutAll(tovanui::Dataset*, float) { }
	void destroyDatasetSounds(tovanui::Dataset*) { }
	void destroyAll() { }
	void starter() { }
}
