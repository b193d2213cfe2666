#pragma once
// The debug window's Texture tab: every texture the program holds, largest first, with the
// textures waiting to be loaded and a RAM meter against a 128 MB budget. Refreshed every
// frame while shown; the list boxes change only where rows differ.

#include <quarn/qarray.h>
#include <quarn/qstr.h>

#include "debug/DebugTab.h"

class DebugTab_Texture : public DebugTab
{
public:
	DebugTab_Texture();

	tovanui::TextImageButton* createButton(float x, float y, float height, tovanui::Object* parent) override;
	tovanui::Object* createContent(tovanui::Object* windowRoot) override;
	void update(float seconds) override;

	// The meter's colour for that much RAM, as RRGGBBAA: green up to two thirds of the
	// budget, then to yellow, then to red; above the budget it blinks between red and yellow
	// every ten refreshes (the counter counts those refreshes).
	static qstr ramColor(double bytes, int overBudgetRefreshes);

	// Refreshes seen above the budget.
	int overBudgetRefreshes = 0;
};
