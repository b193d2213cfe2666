#pragma once
// The list box plug-in: start and stop, its log tag, and its list box.

#include <quarn/qstr.h>

#include "panelkit/ListBox.h"

namespace panelkit
{
	extern const qstr logTag;

	// Registers the "panelkit.ListBox" factory with the GUI library; a taken name raises
	// tovanui::_ObjectFactoryExistsException.
	void init();
	// Removes the factory again when the GUI library still holds it.
	void destroy();
}
