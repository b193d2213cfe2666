#pragma once
// The list box plug-in: start and stop, and its log tag.

#include <quarn/qstr.h>

namespace panelkit
{
	extern const qstr logTag;

	// Registers the "panelkit.ListBox" factory with the GUI library; a taken name raises
	// tovanui::_ObjectFactoryExistsException.
	void init();
	// Removes the factory again when the GUI library still holds it.
	void destroy();
}
