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

namespace DialogManager
{
	qdeque<DialogItem*> items;

	DialogItem* popItem()
	{
		if (items.empty())
		{
			throw quarn::_container_index_error(0, __FILE__, __LINE__);
		}
		DialogItem* item = items.front();
		items.pop_front();
		return item;
	}

	void syncSequence() { }

	void clearItems()
	{
		for (DialogItem* item : items)
		{
			delete item;
		}
		items.clear();
	}
}
