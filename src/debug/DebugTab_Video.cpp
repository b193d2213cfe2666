/*
 * Lists every video object in the debug window's Video tab, one row per object with its name,
 * clip, frame size, RGB or RGBA, memory, queue fill and ready/total frames, plus a stats column
 * with the summed memory and the count. createContent builds the label, list box and stats column
 * and fills them at once; update rebuilds every row at most every 0.1 s.
 */
#include "debug/DebugTab_Video.h"

#include <panelkit/ListBox.h>
#include <theoraplayback/VideoClip.h>
#include <tovanui/Dataset.h>
#include <tovanui/Label.h>

#include "objects/KelmVideoObject.h"
#include "ui/UI.h"

DebugTab_Video::DebugTab_Video() : DebugTab("Video")
{
}

tovanui::TextImageButton* DebugTab_Video::createButton(float x, float y, float height, tovanui::Object* parent)
{
	this->button = DebugTab::createButton(x, y, height, "Video", parent);
	return this->button;
}

tovanui::Object* DebugTab_Video::createContent(tovanui::Object* windowRoot)
{
	tovanui::Container* root = DebugTab::createRoot("video", windowRoot);
	tovanui::Object* parent = DebugTab::createPhoneScroll("video", root);
	float pw = parent->getWidth();
	float ph = parent->getHeight();
	DebugTab::createLabel("debugui_video_label", 5.0f, 5.0f, pw * 2.0f / 3.0f - 5.0f, 30.0f, parent, "Videos:");
	DebugTab::createListBox("video", 5.0f, 40.0f, pw * 2.0f / 3.0f - 5.0f, ph - 45.0f, "debug:0.8", parent);
	DebugTab::createStatsColumn("debugui_video_stats", parent);
	this->content = root;
	// Filled at once rather than a tenth of a second later.
	this->refreshTimer = -1.0f;
	this->update(0.0f);
	return root;
}

void DebugTab_Video::update(float seconds)
{
	// The timer counts down by the frame step, and rows are rebuilt only once it drops below zero.
	// The timer then restarts at 0.1 s, so with 0.016 s frames a refresh happens about every
	// seventh frame.
	this->refreshTimer -= seconds;
	if (this->refreshTimer >= 0.0f)
	{
		return;
	}
	this->refreshTimer = 0.1f;
	qarray<qstr> rows;
	double total = 0.0;
	for (KelmVideoObject* object : DebugTab::collectVideoObjects())
	{
		DebugTab::VideoFigures figures = DebugTab::videoFigures(object);
		// Bytes to mebibytes: 12582912 bytes gives 12.0 MB, and that value is also added to the
		// stats total.
		double mb = (double)figures.bytes / 1048576.0;
		total += mb;
		qstr row = qsprintf("%s | %s | %d x %d | %s | %.1f MB | %d%% | %d / %d", object->getName().c_str(), object->getVideoName().c_str(),
			figures.width, figures.height, figures.alphaHalf ? "RGBA" : "RGB", mb, figures.readyPercent(), figures.ready, figures.frames);
		theoraplayback::VideoClip* clip = object->getClip();
		// A row is green only while a clip exists, the object is not paused and the clip is not
		// done.
		if (clip != nullptr && !object->isPaused() && !clip->isDone())
		{
			row = "[c:00FF00]" + row + "[/c]";
		}
		rows.push_back(row);
	}
	tovanui::Dataset* dataset = UI::instance->getDataset();
	DebugTab::updateListBox(dataset->getObject<panelkit::ListBox>("debugui_video_listbox"), rows);
	DebugTab::showText("debugui_video_stats", qsprintf("RAM usage: [c:FFCC00]%.1f MB[/c]\nCount: [c:FFCC00]%d[/c]\n", total, (int)rows.size()));
}
