// The Dashboard: the lock and pause switches, memory sampled four times a second into four
// series of at most 256 values whether shown or not, and the graph's arithmetic at the edges
// (no memory at all, a graph without height).
#include "debug_tab_support.h"

#include <cmath>

#include <tovan/AsyncTextureLoader.h>

#include "TestFiles.h"
#include "debug/DebugTab_Dashboard.h"
#include "objects/ObjectLineObject.h"

class DashboardTest : public DebugTabTest
{
protected:
	// Horizontal grey lines of the graph, as their y from the bottom edge.
	static std::vector<float> gridRows(LineObject* graph)
	{
		// Walks the points two at a time as line segments. A pair counts as a grid row when both
		// ends are grey 0x7F7F7FFF and share one y with different x. That y is turned into a
		// height above the bottom edge: with a graph 174 high, y = 87 gives 0 and y = -87 gives
		// 174.
		std::vector<float> rows;
		const qarray<LineObject::Point>& points = graph->getPoints();
		float gh = graph->getHeight();
		// i + 1 < size stops before a trailing unpaired point, so a pair never reads past the end.
		for (size_t i = 0; i + 1 < points.size(); i += 2)
		{
			if (points[i].color == 0x7F7F7FFFu && points[i].y == points[i + 1].y && points[i].x != points[i + 1].x)
			{
				rows.push_back(gh / 2.0f - points[i].y);
			}
		}
		return rows;
	}

	// Replaces all four series with equal lengths. Texture takes the total and video and audio
	// stay zero, so total = texture + video + audio still holds for the graph.
	static void setSeries(DebugTab_Dashboard* tab, const std::vector<float>& totals)
	{
		tab->totalSamples.clear();
		tab->textureSamples.clear();
		tab->videoSamples.clear();
		tab->audioSamples.clear();
		for (float value : totals)
		{
			tab->totalSamples.push_back(value);
			tab->textureSamples.push_back(value);
			tab->videoSamples.push_back(0.0f);
			tab->audioSamples.push_back(0.0f);
		}
	}
};

TEST_F(DashboardTest, SamplesFourTimesASecondShownOrNotAndKeeps256)
{
	DebugTab_Dashboard* tab = this->make<DebugTab_Dashboard>();
	// Before any frame there is one zero value, but no sample has been counted yet.
	EXPECT_EQ(tab->totalSamples.size(), 1u) << "one zero sample to start from";
	EXPECT_EQ(tab->totalSamples[0], 0.0f);

	// Frame times and the samples taken after them: never more than one per frame.
	struct Frame { float dt; int samples; };
	// One sample is due every 0.25 s, at most one per frame, and leftover time is kept. Trace: 0.1
	// and 0.2 give none. 0.3 gives sample 1 with 0.05 left. 0.35 gives sample 2 with 0.1 left. 2.1
	// gives only sample 3, with 1.85 left. The two 0 s frames then spend that leftover for samples
	// 4 and 5.
	const Frame frames[] = { { 0.1f, 0 }, { 0.1f, 0 }, { 0.1f, 1 }, { 0.3f, 2 }, { 2.0f, 3 }, { 0.0f, 4 }, { 0.0f, 5 } };
	for (const Frame& f : frames)
	{
		tab->inactiveUpdate(f.dt);
		EXPECT_EQ(tab->sampleCount, f.samples) << "after a frame of " << f.dt << " s";
	}

	// Each newest total is overwritten with its loop index, so the trimming can be read back.
	// Series: start, five real samples, then the values 5 to 299. That is 301 values; dropping the
	// 45 oldest to get 256 leaves element 45, whose value is 44, at the front.
	for (int i = tab->sampleCount; i < 300; ++i)
	{
		tab->sampleMemory();
		tab->totalSamples.back() = (float)i;
	}
	for (const qarray<float>* series : { &tab->totalSamples, &tab->textureSamples, &tab->videoSamples, &tab->audioSamples })
	{
		EXPECT_EQ(series->size(), 256u);
	}
	EXPECT_EQ(tab->sampleCount, 300);
	EXPECT_EQ(tab->totalSamples.front(), 44.0f) << "the oldest 45 values (the start value and 44 samples) are gone";
	EXPECT_EQ(tab->totalSamples.back(), 299.0f);
}

TEST_F(DashboardTest, TexturesInVideoMemoryAndWaitingForUploadAreSampled)
{
	DebugTab_Dashboard* tab = this->make<DebugTab_Dashboard>();
	std::string folder = kelmtest::testFolder("dashboard_textures");
	ASSERT_TRUE(kelmtest::writePng(folder + "/big.png", 512, 512));
	ASSERT_TRUE(kelmtest::writePng(folder + "/waiting.png", 256, 256));
	tab->sampleMemory();
	float before = tab->textureSamples.back();
	// 512 x 512 RGBA is 1,048,576 bytes, exactly 1 MB. The 256 x 256 texture is 0.25 MB, giving
	// the 1.25 checked below.
	std::unique_ptr<tovan::Texture> big(tovan::renderSystem->createTexture(false, folder + "/big.png", tovan::Texture::IMMEDIATE));
	std::unique_ptr<tovan::Texture> waiting(tovan::renderSystem->createTexture(false, folder + "/waiting.png", tovan::Texture::ASYNC_ON_DEMAND));
	ASSERT_TRUE(big && waiting);
	// The load may already have finished by now, so either a started load or a finished one is
	// accepted.
	ASSERT_TRUE(waiting->loadAsync() || waiting->isLoadedAsync());
	tovan::AsyncTextureLoader::waitForIdle(5.0f);
	ASSERT_TRUE(waiting->isLoadedAsync()) << "decoded, not uploaded";
	tab->sampleMemory();
	EXPECT_NEAR(tab->textureSamples.back() - before, 1.25f, 0.01f) << "1 MB in video memory and 0.25 MB waiting";
	// The total is the plain sum of the three series for the same sample.
	EXPECT_EQ(tab->totalSamples.back(), tab->textureSamples.back() + tab->videoSamples.back() + tab->audioSamples.back());
}

TEST_F(DashboardTest, TheScaleTopIsNeverBelowOneMegabyte)
{
	struct Case { std::vector<float> totals; float top; };
	// The cases pin scaleTop: tiny or zero totals floor to 1 MB, a flat 120 MB series is raised to
	// 150, and the rising series {0, 10} and {0, 40, 40, 40} keep their peak as the top.
	const Case cases[] =
	{
		{ { 0.0f }, 1.0f },
		{ { 0.0f, 0.0f, 0.0f }, 1.0f },
		{ { 0.2f, 0.5f }, 1.0f },
		{ { 120.0f, 120.0f, 120.0f }, 150.0f },
		{ { 0.0f, 10.0f }, 10.0f },
		{ { 0.0f, 40.0f, 40.0f, 40.0f }, 40.0f },
	};
	for (const Case& c : cases)
	{
		qarray<float> totals;
		for (float v : c.totals)
		{
			totals.push_back(v);
		}
		EXPECT_FLOAT_EQ(DebugTab_Dashboard::scaleTop(totals), c.top) << c.totals.size() << " samples, last " << c.totals.back();
	}
}

TEST_F(DashboardTest, TheGraphStaysFiniteForZeroMemoryAndZeroHeight)
{
	// Window heights: 600 gives a graph of 174 units; 244 gives panels exactly 90 high, so
	// the graph has no height at all.
	struct Case { float windowHeight; std::vector<float> totals; size_t gridLines; };
	// A single grid row for an empty or rising series. Four rows for 120 scaled to 150, one every
	// 50 MB. No rows at zero height, where the finiteness check below guards against a division by
	// that height.
	const Case cases[] =
	{
		{ 600.0f, { 0.0f }, 1 },
		{ 600.0f, { 120.0f, 120.0f, 120.0f }, 4 },
		{ 600.0f, { 0.0f, 10.0f }, 1 },
		{ 244.0f, { 0.0f }, 0 },
		{ 244.0f, { 120.0f, 120.0f }, 0 },
	};
	for (const Case& c : cases)
	{
		this->windowRoot->setSize(800.0f, c.windowHeight);
		// A new tab is built after the resize, so its panels are laid out for this window height.
		DebugTab_Dashboard* tab = new DebugTab_Dashboard();
		tab->createButton(5.0f, 5.0f, 35.0f, this->windowRoot);
		tab->activate();
		setSeries(tab, c.totals);
		tab->updateGraph();
		std::vector<float> rows = gridRows(tab->graph);
		EXPECT_EQ(rows.size(), c.gridLines) << "height " << c.windowHeight << ", last total " << c.totals.back();
		if (c.gridLines == 4)
		{
			// 120 MB constant scales to 150 MB: a line every third of the height, from the bottom.
			float gh = tab->graph->getHeight();
			for (size_t i = 0; i < rows.size(); ++i)
			{
				EXPECT_NEAR(rows[i], gh * (float)i / 3.0f, 0.01f);
			}
		}
		for (LineObject* line : { tab->graph, tab->graphBackground })
		{
			EXPECT_GT(line->getPoints().size(), 0u);
			for (const LineObject::Point& p : line->getPoints())
			{
				ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << "height " << c.windowHeight;
			}
		}
		// Deactivate, destroy the button's objects, and only then delete, so no interface object
		// is left pointing at the freed tab.
		tab->deactivate();
		this->uiChapter->destroyObjects(tab->getButton());
		delete tab;
	}
}

TEST_F(DashboardTest, TheSwitchesFollowTheSessionState)
{
	DebugTab_Dashboard* tab = this->make<DebugTab_Dashboard>();
	tab->activate();
	tovanui::TextImageButton* lock = this->object<tovanui::TextImageButton>("debugui_dashboard_state_label_lock");
	tovanui::TextImageButton* pause = this->object<tovanui::TextImageButton>("debugui_dashboard_state_label_pause");
	EXPECT_EQ(lock->getText(), "Scene Unlocked");
	EXPECT_EQ(pause->getText(), "Game Unpaused");

	struct Step { const char* action; const char* lockText; const char* lockImage; const char* pauseText; };
	const Step steps[] =
	{
		{ "click lock", "[c:FF0000]Scene Locked[/c]", "ui.0xFFCC00", "Game Unpaused" },
		{ "click pause", "[c:FF0000]Scene Locked[/c]", "ui.0xFFCC00", "[c:FF0000]Game Paused[/c]" },
		{ "script unlock", "Scene Unlocked", "ui.0x303030DF", "[c:FF0000]Game Paused[/c]" },
		{ "script lock", "[c:FF0000]Scene Locked[/c]", "ui.0xFFCC00", "[c:FF0000]Game Paused[/c]" },
		{ "click lock", "Scene Unlocked", "ui.0x303030DF", "[c:FF0000]Game Paused[/c]" },
		{ "click pause", "Scene Unlocked", "ui.0x303030DF", "Game Unpaused" },
	};
	// Clicks and direct session calls both change the state. update(0) is called after each step,
	// so the labels show the state as the tab reads it from the session, not merely the last
	// click.
	for (const Step& s : steps)
	{
		qstr action = s.action;
		if (action == "click lock")
		{
			// The click is only queued; processEvents delivers it to the tab's handler.
			lock->triggerEvent(tovanui::Event::Click, (void*)nullptr);
			this->uiChapter->processEvents();
		}
		else if (action == "click pause")
		{
			pause->triggerEvent(tovanui::Event::Click, (void*)nullptr);
			this->uiChapter->processEvents();
		}
		else if (action == "script lock")
		{
			Session::lockScene();
		}
		else
		{
			Session::unlockScene();
		}
		tab->update(0.0f);
		EXPECT_EQ(lock->getText(), s.lockText) << action;
		EXPECT_EQ(lock->getProperty("image"), s.lockImage) << action;
		EXPECT_EQ(pause->getText(), s.pauseText) << action;
	}
}

TEST_F(DashboardTest, TheContentHasFourPanelsAndTheMemoryLine)
{
	DebugTab_Dashboard* tab = this->make<DebugTab_Dashboard>();
	EXPECT_EQ(tab->getButton()->getName(), "debugui_btn_Dashboard");
	EXPECT_EQ(tab->getButton()->getSize(), vekta::Vector2(105.0f, 35.0f));
	tab->activate();
	// Activation samples at once, raising the count from 0 to 1. Deactivation below neither
	// samples nor keeps the graph object.
	EXPECT_EQ(tab->sampleCount, 1) << "the content takes a sample at once";
	// The fourth panel sits at the bottom right: x 402 and y 277, 393 x 268.
	EXPECT_EQ(this->object<tovanui::Object>("debugui_dashboard_bg4")->getRect(), vekta::Rectangle(402.0f, 277.0f, 393.0f, 268.0f));
	EXPECT_EQ(tab->graph->getRect(), vekta::Rectangle(0.0f, 30.0f, 393.0f, 178.0f));
	// Each figure is joined to its label and unit by UTF-8 no-break spaces (C2 A0), so a wrap can
	// only fall between figures.
	EXPECT_EQ(tab->memoryLabel->getText(),
		qsprintf("[c:FF7F00]Textures:\xC2\xA0%.1f\xC2\xA0MB[/c] [c:FFFF00]Audio:\xC2\xA0%.1f\xC2\xA0MB[/c] [c:00FFFF]Video:\xC2\xA0%.1f\xC2\xA0MB[/c] "
			"TOTAL:\xC2\xA0%.1f\xC2\xA0MB", tab->textureSamples.back(), tab->audioSamples.back(), tab->videoSamples.back(), tab->totalSamples.back()));
	EXPECT_GT(tab->textureSamples.back(), 0.0f) << "the interface's own textures are loaded";
	tab->deactivate();
	EXPECT_FALSE(this->has("debugui_dashboard_graph"));
	EXPECT_EQ(tab->sampleCount, 1);
}
