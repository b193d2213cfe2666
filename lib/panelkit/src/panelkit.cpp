/*
 * Registers and unregisters the list box factory with the GUI library, taking the class name from
 * a throwaway ListBox so it matches getClassName.
 */
#include "panelkit/panelkit.h"

#include <quarn/qlog.h>
#include <tovanui/exception.h>
#include <tovanui/tovanuiMain.h>

#include "panelkit/ListBox.h"

namespace panelkit
{
	const qstr logTag = "panelkit";

	void init()
	{
		qlog::write(logTag, "Initializing PanelKit.");
		ListBox probe("probe");
		qstr className = probe.getClassName();
		if (tovanui::objectFactories.hasKey(className))
		{
			throw tovanui::_ObjectFactoryExistsException(className);
		}
		tovanui::registerObjectFactory(className, &ListBox::createInstance);
	}

	void destroy()
	{
		qlog::write(logTag, "Destroying PanelKit.");
		ListBox probe("probe");
		auto entry = tovanui::objectFactories.find(probe.getClassName());
		// Only this plug-in's own factory is erased; another one registered under the same name
		// stays.
		if (entry != tovanui::objectFactories.end() && entry->second == &ListBox::createInstance)
		{
			tovanui::objectFactories.erase(entry);
		}
	}
}
