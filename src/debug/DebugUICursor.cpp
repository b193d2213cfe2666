// The debug pointer cursors: the line-drawn arrow and the simulated multi-touch.
#include "debug/DebugUI.h"

#include <tovan/tovanUtil.h>
#include <tovanui/Dataset.h>

#include "debug/MultiTouchDebugCursor.h"
#include "objects/EngineObjects.h"
#include "ui/UI.h"

qstr DebugUI::getCursorName()
{
	UI* ui = UI::instance;
	if (ui == nullptr || !ui->isDebugModeEnabled())
	{
		return qstr();
	}
	// Alt is checked before the idiom, so a held Alt forces the multi-touch cursor even while the
	// window is open.
	if (this->altDown)
	{
		return "kelm_debug_multitouch_cursor";
	}
	if (ui->getUIIdiom() == 1 && (ui->isErrorScreenShown() || this->isVisible()))
	{
		return "kelm_debug_cursor";
	}
	return qstr();
}

void DebugUI::createCursor(const qstr& name, tovanui::Object* parent)
{
	UI* ui = UI::instance;
	tovanui::Dataset* dataset = (ui != nullptr ? ui->getDataset() : nullptr);
	if (dataset == nullptr || parent == nullptr)
	{
		return;
	}
	tovanui::Object* cursor = nullptr;
	if (name == "kelm_debug_cursor")
	{
		// The cursor position is brought up to date before the arrow is built.
		ui->updateCursorPosition();
		// The arrow's side is 4% of the root's width, so a 1200-wide root gives 48; without a root
		// it is 32.
		float size = (ui->getRootObject() != nullptr ? ui->getRootObject()->getWidth() * 0.04f : 32.0f);
		LineObject* arrow = new LineObject(tovan::generateName("debug"));
		arrow->setSize(1.0f, 1.0f);
		// A closed outline in the unit square, starting and ending at (0, 0); with the centre
		// there, scaling stretches it from that tip.
		arrow->setProperty("points", "0.0,0.0;1.0,0.5;0.5,1.0;0.0,0.0");
		arrow->setProperty("render_op", "line_strip");
		arrow->setCenter(vekta::Vector2(0.0f, 0.0f));
		arrow->setScale(vekta::Vector2(size, size));
		cursor = arrow;
	}
	else if (name == "kelm_debug_multitouch_cursor")
	{
		cursor = new MultiTouchDebugCursor(tovan::generateName("debug"), this);
		cursor->setSize(1.0f, 1.0f);
	}
	if (cursor != nullptr)
	{
		// The cursor is registered with the dataset before it is added to the parent; unknown
		// names leave it null, and nothing is built.
		dataset->registerObjects(cursor);
		parent->addChild(cursor);
	}
}
