/*
 * Builds the Dashboard page as four panels in a two-by-two grid and keeps four memory series:
 * total, textures, video and audio. inactiveUpdate drives everything. It advances the sample timer
 * and adds a sample per interval. While content exists it also refreshes the switches and redraws
 * the graph. update simply forwards to it. The constructor seeds each series with one zero sample,
 * so the latest value always exists. createContent sets the widget pointers before its first draw,
 * because the drawing methods return early while those pointers are null.
 */
#include "debug/DebugTab_Dashboard.h"

#include <algorithm>
#include <cmath>

#include <mirl/AudioManager.h>
#include <mirl/Player.h>
#include <mirl/Sound.h>
#include <mirl/mirlMain.h>
#include <tovan/RenderSystem.h>
#include <tovan/tovanMain.h>
#include <tovanui/Container.h>
#include <tovanui/Dataset.h>
#include <tovanui/ImageBox.h>
#include <tovanui/Label.h>
#include <tovanui/MemberCallbackEvent.h>
#include <tovanui/TextImageButton.h>

#include "Session.h"
#include "objects/ObjectLineObject.h"
#include "ui/CodeObjects.h"

namespace
{
	// Binary megabytes: 1048576 is 1024 × 1024.
	const float bytesToMb = 1.0f / 1048576.0f;
	const char* lockedText = "[c:FF0000]Scene Locked[/c]";
	const char* pausedText = "[c:FF0000]Game Paused[/c]";
	// A no-break space between number and unit keeps them on one line when wrapped.
	const char* nbsp = "\xC2\xA0";

	// Follows one switch: red text over a yellow image while on, the debug look while off.
	void showSwitch(tovanui::TextImageButton* button, bool on, const char* onText, const char* offText)
	{
		// Returns when the button already shows the wanted state, so the text and images are set
		// only on a change. While off and still showing its initial caption, the text differs from
		// onText, so false == false and the button keeps the look it was created with.
		if ((button->getText() == onText) == on)
		{
			return;
		}
		button->setText(on ? onText : offText);
		button->setImageByName(on ? "0xFFCC00" : "0x303030DF");
		button->setHoverImageByName(on ? "0xFFFF00" : "0xAFAFAF7F");
		button->setPushedImageByName(on ? "0x00FF00" : "0xFFFFFF7F");
	}

	// The graph draws a line list, where every two points form one separate segment, so each call
	// adds exactly one segment.
	void addSegment(LineObject* line, float x0, float y0, float x1, float y1, const tovan::Color& color)
	{
		line->addPoint(x0, y0, color);
		line->addPoint(x1, y1, color);
	}
}

DebugTab_Dashboard::DebugTab_Dashboard() : DebugTab("Dashboard")
{
	// The zero seed keeps back() valid in updateGraph and gives the graph a point before the first
	// real sample.
	this->totalSamples.push_back(0.0f);
	this->textureSamples.push_back(0.0f);
	this->videoSamples.push_back(0.0f);
	this->audioSamples.push_back(0.0f);
}

tovanui::TextImageButton* DebugTab_Dashboard::createButton(float x, float y, float height, tovanui::Object* parent)
{
	this->button = DebugTab::createButton(x, y, height, "Dashboard", parent);
	return this->button;
}

tovanui::Object* DebugTab_Dashboard::createContent(tovanui::Object* windowRoot)
{
	tovanui::Dataset* dataset = windowRoot->getDataset();
	float rw = windowRoot->getWidth();
	float rh = windowRoot->getHeight();
	tovanui::Container* root = DebugTab::createRoot("dashboard", windowRoot);
	// The height left after 50 units is split into two rows of panels. For a 1024 × 768 window: cw
	// 512, ch 359, each panel 505 × 352, placed at (5,5), (514,5), (5,361) and (514,361).
	float cw = rw / 2.0f;
	float ch = (rh - 50.0f) / 2.0f;
	float pw = cw - 7.0f;
	float ph = ch - 7.0f;
	const float corners[4][2] = { { 5.0f, 5.0f }, { cw + 2.0f, 5.0f }, { 5.0f, ch + 2.0f }, { cw + 2.0f, ch + 2.0f } };
	tovanui::ImageBox* panels[4];
	for (int i = 0; i < 4; ++i)
	{
		// Every panel is a child of the root, so the widgets placed on a panel use coordinates
		// relative to that panel.
		panels[i] = UIObjects::create<tovanui::ImageBox>(dataset, qsprintf("debugui_dashboard_bg%d", i + 1), corners[i][0], corners[i][1], pw, ph);
		panels[i]->setImageByName("0x0000007F");
		root->addChild(panels[i]);
	}

	tovanui::Label* state = DebugTab::createLabel("debugui_dashboard_state_label", 0.0f, 0.0f, pw, 30.0f, panels[0], "State:");
	this->lockButton = DebugTab::createDebugButton(state->getName() + "_lock", 5.0f, 35.0f, pw / 2.0f - 7.0f, 40.0f, "Scene Unlocked", panels[0]);
	// The click handlers keep a pointer to this tab and call its member functions.
	this->lockButton->registerEvent(tovanui::Event::Click, new tovanui::MemberCallbackEvent<DebugTab_Dashboard>(this, &DebugTab_Dashboard::onLockClick));
	this->pauseButton = DebugTab::createDebugButton(state->getName() + "_pause", pw / 2.0f + 3.0f, 35.0f, pw / 2.0f - 7.0f, 40.0f, "Game Unpaused",
		panels[0]);
	this->pauseButton->registerEvent(tovanui::Event::Click, new tovanui::MemberCallbackEvent<DebugTab_Dashboard>(this, &DebugTab_Dashboard::onPauseClick));
	tovanui::TextImageButton* memory = DebugTab::createDebugButton(state->getName() + "_memory", 5.0f, 80.0f, pw - 9.0f, 40.0f, "Induce memory warning",
		panels[0]);
	// induceMemoryWarning is a member of DebugTab, so this handler uses the base-class callback
	// type.
	memory->registerEvent(tovanui::Event::Click, new tovanui::MemberCallbackEvent<DebugTab>(this, &DebugTab::induceMemoryWarning));

	DebugTab::createLabel("debugui_dashboard_memory_title_label", 0.0f, 0.0f, pw, 30.0f, panels[1], "Memory usage:");
	// The memory label fills the panel's bottom 60 units. The graph sits between the 30-unit title
	// and that label, which gives it height ph − 90.
	this->memoryLabel = DebugTab::createLabel("debugui_dashboard_memory_label", 0.0f, ph - 60.0f, pw, 60.0f, panels[1]);
	this->memoryLabel->setHorzFormatting(fenro::Horizontal::CENTER_WRAPPED);
	// Created empty, then sized: the centre point lands in the middle of the rectangle and
	// the graph's points are given relative to it.
	this->graphBackground = UIObjects::create<LineObject>(dataset, "debugui_dashboard_graph_bg", 0.0f, 30.0f, 0.0f, 0.0f);
	// A triangle strip turns the pairs of points added in updateGraph (sample height, bottom edge)
	// into a filled band under the total line.
	this->graphBackground->setRenderOperation(tovan::TRIANGLE_STRIP);
	this->graphBackground->setSize(pw, ph - 90.0f);
	panels[1]->addChild(this->graphBackground);
	this->graph = UIObjects::create<LineObject>(dataset, "debugui_dashboard_graph", 0.0f, 30.0f, 0.0f, 0.0f);
	this->graph->setRenderOperation(tovan::LINE_LIST);
	this->graph->setSize(pw, ph - 90.0f);
	panels[1]->addChild(this->graph);

	DebugTab::createLabel("debugui_dashboard_stats_label", 0.0f, 0.0f, pw, 30.0f, panels[2], "Stats:");
	DebugTab::createLabel("debugui_dashboard_todo_label", 0.0f, 0.0f, pw, 30.0f, panels[3], "TODO:");

	this->content = root;
	// content must be set first. The calls then bring the switches up to date, add a fresh sample
	// so the graph opens on current figures, and draw.
	this->updateStateButtons();
	this->sampleMemory();
	this->updateGraph();
	return root;
}

void DebugTab_Dashboard::update(float seconds)
{
	// Sampling and drawing share one path; whether the tab is shown is decided there from content.
	this->inactiveUpdate(seconds);
}

void DebugTab_Dashboard::inactiveUpdate(float seconds)
{
	this->sampleTimer += seconds;
	// content is non-null only while the tab's content exists, so the widget updates run only
	// then, while sampling runs always.
	bool shown = (this->content != nullptr);
	if (shown)
	{
		this->updateStateButtons();
	}
	// Subtracting keeps the remainder, and at most one sample is taken per call. A frame of 1 s
	// leaves 0.75 on the timer, so samples follow on the next frames until it catches up.
	if (this->sampleTimer > this->sampleInterval)
	{
		this->sampleTimer -= this->sampleInterval;
		this->sampleMemory();
		if (shown)
		{
			this->updateGraph();
		}
	}
}

void DebugTab_Dashboard::sampleMemory()
{
	int64_t textures = 0;
	if (tovan::renderSystem != nullptr)
	{
		// textureBytes counts video memory, or the decoded data still waiting for upload.
		for (tovan::Texture* texture : tovan::renderSystem->getTextures())
		{
			textures += DebugTab::textureBytes(texture);
		}
	}
	int64_t video = 0;
	for (KelmVideoObject* object : DebugTab::collectVideoObjects())
	{
		video += DebugTab::videoFigures(object).bytes;
	}
	int64_t audio = 0;
	if (mirl::manager != nullptr)
	{
		// Copies taken under the manager's lock; the buffers lock for themselves afterwards.
		for (const auto& entry : mirl::manager->getSounds())
		{
			// The -1 meaning "not loaded" is clamped to 0, so only loaded buffers and streaming
			// players add bytes.
			audio += std::max<int64_t>(DebugTab::soundBytes(entry.second), 0);
		}
		for (mirl::Player* player : mirl::manager->getManualPlayers())
		{
			audio += std::max<int64_t>(DebugTab::streamedPlayerBytes(player), 0);
		}
	}
	float textureMb = (float)textures * bytesToMb;
	float videoMb = (float)video * bytesToMb;
	float audioMb = (float)audio * bytesToMb;
	// All four series are pushed together and stay the same length. updateGraph takes n from
	// totalSamples and indexes the others with it.
	this->totalSamples.push_back(videoMb + textureMb + audioMb);
	this->textureSamples.push_back(textureMb);
	this->videoSamples.push_back(videoMb);
	this->audioSamples.push_back(audioMb);
	// Each call adds exactly one sample, so removing the oldest from every series keeps them at
	// maxSamples (256), oldest first.
	if ((int)this->totalSamples.size() > this->maxSamples)
	{
		for (qarray<float>* series : { &this->totalSamples, &this->textureSamples, &this->videoSamples, &this->audioSamples })
		{
			series->erase(series->begin());
		}
	}
	// sampleCount keeps growing after the series stop growing; the vertical grid lines scroll from
	// it.
	++this->sampleCount;
}

void DebugTab_Dashboard::updateStateButtons()
{
	// Until createContent has made the switches there is nothing to update.
	if (this->lockButton == nullptr || this->pauseButton == nullptr)
	{
		return;
	}
	showSwitch(this->lockButton, Session::sceneLocked, lockedText, "Scene Unlocked");
	showSwitch(this->pauseButton, Session::paused, pausedText, "Game Unpaused");
}

// The scale top is the larger of the highest sample and 1.25 times the mean. For {10, 20, 30} the
// max is 30 and 1.25 × 20 = 25, so the top is 30. For {2, 2, 2} the top is 2.5, which leaves
// headroom over a flat line.
float DebugTab_Dashboard::scaleTop(const qarray<float>& totals)
{
	float top = 0.0f;
	float sum = 0.0f;
	for (float value : totals)
	{
		top = std::max(top, value);
		sum += value;
	}
	if (!totals.empty())
	{
		top = std::max(top, 1.25f * sum / (float)totals.size());
	}
	// All-zero samples would divide by zero: the graph never scales below 1 MB.
	return std::max(top, 1.0f);
}

void DebugTab_Dashboard::updateGraph()
{
	if (this->graph == nullptr || this->graphBackground == nullptr || this->memoryLabel == nullptr)
	{
		return;
	}
	// The label shows the newest value of each series. The no-break spaces keep "Textures: 12.3
	// MB" from breaking inside.
	this->memoryLabel->setText(qsprintf("[c:FF7F00]Textures:%s%.1f%sMB[/c] [c:FFFF00]Audio:%s%.1f%sMB[/c] [c:00FFFF]Video:%s%.1f%sMB[/c] TOTAL:%s%.1f%sMB",
		nbsp, this->textureSamples.back(), nbsp, nbsp, this->audioSamples.back(), nbsp, nbsp, this->videoSamples.back(), nbsp, nbsp,
		this->totalSamples.back(), nbsp));
	// The points are rebuilt from scratch on every draw, since every position moves as the samples
	// shift left.
	this->graph->clearPoints();
	this->graphBackground->clearPoints();
	float gw = this->graph->getWidth();
	float gh = this->graph->getHeight();
	int n = (int)this->totalSamples.size();
	// maxSamples points span the width exactly: 256 samples make 255 gaps, so a 505-wide graph has
	// a step of about 1.98.
	float step = gw / (float)(this->maxSamples - 1);
	float top = DebugTab_Dashboard::scaleTop(this->totalSamples);
	// Points are relative to the graph's centre with y growing downward. 0 MB maps to gh/2, the
	// bottom, and top maps to −gh/2, the top edge. With gh 262 and top 100, 50 MB lands at 0, the
	// middle.
	auto yOf = [gh, top](float value) { return gh - value * gh / top - gh / 2.0f; };
	const tovan::Color grid(127, 127, 127, 255);

	// One line per 50 MB from the bottom up; a graph without height has none (its spacing
	// would be 0 and the lines would never end). The small margin keeps the top edge's line
	// when rounding puts it a hair below 0.
	float d = gh * 50.0f / top;
	if (d > 0.0f)
	{
		// With gh 262 and top 100, d is 131 and the lines fall at y0 = 262, 131 and 0. The 1000
		// bound caps the loop even for a tiny d.
		for (int k = 0; k < 1000; ++k)
		{
			float y0 = gh - (float)k * d;
			if (y0 < -0.001f * gh)
			{
				break;
			}
			addSegment(this->graph, -gw / 2.0f, y0 - gh / 2.0f, gw / 2.0f, y0 - gh / 2.0f, grid);
		}
	}
	// Vertical lines every 50 units, scrolling left with the samples.
	float scrolled = (float)this->sampleCount * step / 50.0f;
	// The fractional part sets the offset. With step 2 and sampleCount 30, scrolled is 1.2 and
	// phase is 10, so lines sit at x 40, 90 and so on, each new sample moving them left by one
	// step.
	float phase = (scrolled - std::floor(scrolled)) * 50.0f;
	for (float x0 = 50.0f - phase; x0 < gw; x0 += 50.0f)
	{
		addSegment(this->graph, x0 - gw / 2.0f, -gh / 2.0f, x0 - gw / 2.0f, gh / 2.0f, grid);
	}

	const tovan::Color fill(128, 255, 0, 64);
	for (int i = n - 1; i >= 0; --i)
	{
		// The newest sample sits at the right edge and each older one a step further left, so a
		// short series fills only the right part.
		float x = gw / 2.0f - (float)(n - 1 - i) * step;
		this->graphBackground->addPoint(x, yOf(this->totalSamples[i]), fill);
		// Each sample gives a top point and a bottom point, so the strip fills down to the bottom
		// edge.
		this->graphBackground->addPoint(x, gh / 2.0f, fill);
	}

	// The total comes last, so its segments are added after, and drawn over, the three parts it
	// sums.
	const std::pair<const qarray<float>*, tovan::Color> lines[] =
	{
		{ &this->textureSamples, tovan::Color(255, 127, 0, 255) },
		{ &this->videoSamples, tovan::Color(0, 255, 255, 255) },
		{ &this->audioSamples, tovan::Color(255, 255, 0, 255) },
		{ &this->totalSamples, tovan::Color(0, 255, 0, 255) },
	};
	for (const auto& line : lines)
	{
		const qarray<float>& series = *line.first;
		// Each segment joins a sample to the one before it, so a series with one sample draws
		// nothing.
		for (int i = n - 1; i > 0; --i)
		{
			float x = gw / 2.0f - (float)(n - 1 - i) * step;
			addSegment(this->graph, x, yOf(series[i]), x - step, yOf(series[i - 1]), line.second);
		}
	}

	const tovan::Color white(255, 255, 255, 255);
	float l = -gw / 2.0f;
	float r = gw / 2.0f;
	float t = -gh / 2.0f;
	float b = gh / 2.0f;
	// A white frame around the graph rectangle, in the same centre-relative coordinates.
	addSegment(this->graph, l, t, r, t, white);
	addSegment(this->graph, r, t, r, b, white);
	addSegment(this->graph, r, b, l, b, white);
	addSegment(this->graph, l, b, l, t, white);
}

void DebugTab_Dashboard::onLockClick(tovanui::EventArgs*)
{
	// Only the session changes here; the button follows on the next updateStateButtons call.
	if (Session::sceneLocked)
	{
		Session::unlockScene();
	}
	else
	{
		Session::lockScene();
	}
}

void DebugTab_Dashboard::onPauseClick(tovanui::EventArgs*)
{
	// The pause button's text likewise follows Session::paused on the next frame.
	Session::setPaused(!Session::paused);
}
