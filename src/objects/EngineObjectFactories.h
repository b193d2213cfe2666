#pragma once
// The factories through which datasets and scripts create the engine's object classes by
// name, registered by the engine's start-up in a fixed order.

#include <quarn/qarray.h>
#include <quarn/qstr.h>
#include <tovanui/tovanuiMain.h>

namespace EngineObjectFactories
{
	struct Entry
	{
		// The factory key; null: the class name a temporary object of the class reports, so
		// that key and class name are the same text.
		const char* key;
		// A library's factory removed first; null when none.
		const char* replaces;
		tovanui::ObjectFactory create;
	};

	// Every factory of the engine, in registration order; the viewport's comes first.
	const qarray<Entry>& entries();
	// The first entry, "KelmViewport", at the very start of the start-up. A key that is taken
	// raises the GUI library's factory-exists exception; a missing replaced one its
	// factory-not-exists exception.
	void registerViewport();
	// The other entries, once the video manager has started (its object's factory is
	// replaced); the keys in the order registered.
	qarray<qstr> registerObjects();
}
