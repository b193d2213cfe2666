#pragma once
// The debug window's Audio tab: the sounds whose data is in memory, with the time their
// buffers have been idle, and the players streaming a sound. Refreshed every frame while shown.

#include "debug/DebugTab.h"

class DebugTab_Audio : public DebugTab
{
public:
	DebugTab_Audio();

	tovanui::TextImageButton* createButton(float x, float y, float height, tovanui::Object* parent) override;
	tovanui::Object* createContent(tovanui::Object* windowRoot) override;
	void update(float seconds) override;
};
