#pragma once
// The debug window's first page: the scene-lock and pause switches, a memory-warning trigger
// and a scrolling graph of the memory held by textures, video and audio. It samples four
// times a second from the first frame on, shown or not, so the graph covers the time it
// was hidden.

#include <quarn/qarray.h>

#include "debug/DebugTab.h"

namespace tovanui
{
	class Label;
}

class LineObject;

class DebugTab_Dashboard : public DebugTab
{
public:
	DebugTab_Dashboard();

	tovanui::TextImageButton* createButton(float x, float y, float height, tovanui::Object* parent) override;
	tovanui::Object* createContent(tovanui::Object* windowRoot) override;
	void update(float seconds) override;
	void inactiveUpdate(float seconds) override;

	// Appends one sample to each series, dropping the oldest beyond maxSamples.
	void sampleMemory();
	// The switches follow the session's lock and pause state.
	void updateStateButtons();
	// Rebuilds the graph's points and the memory label from the series.
	void updateGraph();
	void onLockClick(tovanui::EventArgs* args);
	void onPauseClick(tovanui::EventArgs* args);

	// The graph's scale top in MB for the total series: never below 1 MB.
	static float scaleTop(const qarray<float>& totals);

	float sampleTimer = 0.0f;
	float sampleInterval = 0.25f;
	int maxSamples = 256;
	int sampleCount = 0;
	qarray<float> totalSamples;
	qarray<float> textureSamples;
	qarray<float> videoSamples;
	qarray<float> audioSamples;
	// Set by the content; used only while the tab is shown.
	LineObject* graph = nullptr;
	LineObject* graphBackground = nullptr;
	tovanui::Label* memoryLabel = nullptr;
	tovanui::TextImageButton* lockButton = nullptr;
	tovanui::TextImageButton* pauseButton = nullptr;
};
