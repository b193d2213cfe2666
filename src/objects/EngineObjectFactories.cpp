/*
 * Registers the engine's object factories with the GUI library from one fixed table.
 * registerViewport handles entry 0 and registerObjects handles the rest. Each entry may first
 * remove a library factory, and takes its key either from the table or from the class name of a
 * throwaway instance.
 */
#include "objects/EngineObjectFactories.h"

#include <memory>

#include "objects/EngineObjects.h"
#include "objects/InventoryPane.h"

namespace
{
	qstr registerEntry(const EngineObjectFactories::Entry& entry)
	{
		if (entry.replaces != nullptr)
		{
			// The replaced factory goes first, so a new key equal to the old one can register; for
			// example, "ImageBox" replaces "ImageBox".
			tovanui::unregisterObjectFactory(entry.replaces);
		}
		qstr key;
		if (entry.key != nullptr)
		{
			key = entry.key;
		}
		else
		{
			// An instance made with an empty name supplies the class name; unique_ptr frees it
			// even if getClassName throws.
			std::unique_ptr<tovanui::Object> prototype(entry.create(""));
			key = prototype->getClassName();
		}
		tovanui::registerObjectFactory(key, entry.create);
		return key;
	}
}

namespace EngineObjectFactories
{
	const qarray<Entry>& entries()
	{
		// The table is built once, on first call; its order is the registration order, and the
		// viewport must stay at index 0.
		static const qarray<Entry> table =
		{
			{ "KelmViewport", nullptr, &KelmViewportObject::createInstance },
			// Every dataset's image box becomes the engine's.
			{ "ImageBox", "ImageBox", &KelmImageBox::createInstance },
			{ nullptr, "tovanvideo.VideoObject", &KelmVideoObject::createInstance },
			{ nullptr, nullptr, &PausableObject::createInstance },
			{ nullptr, nullptr, &LineObject::createInstance },
			{ nullptr, nullptr, &LoopSound::createInstance },
			{ nullptr, nullptr, &DraggableContainer::createInstance },
			{ nullptr, nullptr, &HiddenObject::createInstance },
			{ nullptr, nullptr, &ItemReceiver::createInstance },
			{ "kelm.InventoryPane", nullptr, &InventoryPane::createInstance },
			{ nullptr, nullptr, &ActionMapObject::createInstance },
			{ nullptr, nullptr, &DelayedCall::createInstance },
			{ nullptr, nullptr, &ObjectDestructor::createInstance },
			{ nullptr, nullptr, &SceneSwitchDestructor::createInstance },
		};
		return table;
	}

	void registerViewport()
	{
		registerEntry(entries()[0]);
	}

	qarray<qstr> registerObjects()
	{
		qarray<qstr> keys;
		const qarray<Entry>& table = entries();
		// The loop starts at 1 because entry 0, the viewport's, is registered separately by
		// registerViewport.
		for (int i = 1; i < (int)table.size(); ++i)
		{
			keys << registerEntry(table[i]);
		}
		return keys;
	}
}
