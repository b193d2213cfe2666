#pragma once
// The debug window's Video tab: every video object with its clip, size, memory and how full
// its frame queue is, green while playing. Refreshed ten times a second while shown.

#include "debug/DebugTab.h"

class DebugTab_Video : public DebugTab
{
public:
	DebugTab_Video();

	tovanui::TextImageButton* createButton(float x, float y, float height, tovanui::Object* parent) override;
	tovanui::Object* createContent(tovanui::Object* windowRoot) override;
	void update(float seconds) override;

	// Seconds until the next refresh; survives rebuilds of the content.
	float refreshTimer = 0.0f;
};
