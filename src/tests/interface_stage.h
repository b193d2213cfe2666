#pragma once
// The interface chapter as the user-interface object holds it, loaded from "data/ui/ui.dts"
// of the current game folder, with the scene viewport under its root: the stage that the
// headless game tests and benchmarks share.

#include <tovanui/Container.h>

#include "Chapter.h"
#include "Session.h"
#include "objects/KelmViewportObject.h"
#include "ui/UI.h"

namespace gamestage
{
	// Loads the interface chapter into the interface object and puts an 800x600 viewport
	// under its root; returns the chapter, which stays resident.
	inline Chapter* loadInterface(UI* ui)
	{
		Chapter* chapter = new Chapter("data/ui/ui.dts");
		chapter->load();
		chapter->resident = true;
		ui->dataset = chapter;
		ui->root = chapter->getObject<tovanui::Container>("root");
		KelmViewportObject* viewport = new KelmViewportObject("kelm");
		viewport->setSize(800.0f, 600.0f);
		chapter->registerObjects(viewport);
		ui->root->addChild(viewport);
		Session::viewport = viewport;
		return chapter;
	}
}
