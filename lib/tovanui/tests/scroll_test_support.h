#pragma once
// Fixture of the scrolling tests: a 100 x 100 view holding a scroll area, driven frame by
// frame with a cursor the test moves and time steps it chooses.

#include <cmath>

#include "tovanui/ScrollArea.h"
#include "tovanui/ScrollBarV.h"
#include "widget_test_support.h"

class ScrollTest : public WidgetTest
{
protected:
	tovanui::Object* root = nullptr;
	tovanui::ScrollArea* area = nullptr;

	// Loads the objects under a root container and finds the area named "area".
	void loadScroll(const std::string& objects, const std::string& extra = "")
	{
		this->load(extra + "<Object type='Container' name='root' rect='0,0,400,300'>" + objects + "</Object>");
		this->root = this->object<tovanui::Object>("root");
		this->area = this->ui->tryGetObject("area") != nullptr ? this->object<tovanui::ScrollArea>("area") : nullptr;
	}

	void at(float x, float y) { tovanui::setCursorPosition(vekta::Vector2(x, y)); }
	void press() { this->root->dispatchMouseDown(1); }
	void release() { this->root->dispatchMouseUp(1); }
	// One frame at the cursor position.
	void frame(float x, float y, float timeDelta)
	{
		this->at(x, y);
		this->ui->update(timeDelta);
	}
	float offsetY() const { return this->area->getScrollOffset().y; }
	float offsetX() const { return this->area->getScrollOffset().x; }

	// Frames of the step until the area rests (at most a hundred); the offsets seen.
	std::vector<float> glide(float timeDelta, bool vertical = true)
	{
		std::vector<float> offsets;
		for (int i = 0; i < 100 && (this->area->isScrolling() || i == 0); ++i)
		{
			this->ui->update(timeDelta);
			offsets.push_back(vertical ? this->offsetY() : this->offsetX());
		}
		return offsets;
	}
};
