// The debug window's keys, overlays, time warp, status line and action-map editing over the
// running test game.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <quarn/File.h>
#include <quarn/qlog.h>
#include <tovanui/Dataset.h>
#include <tovanui/EditBox.h>
#include <tovanui/TextImageButton.h>
#include <tovanui/tovanuiMain.h>

#include "KillWhileWriting.h"
#include "LogCapture.h"
#include "action_map_support.h"
#include "debug/DebugServices.h"
#include "debug/DebugTab.h"
#include "debug/DebugUI_Console.h"
#include "game_support.h"

namespace
{
	// Every text the debug UI handed to the clipboard writer, in order, including those the writer
	// refused; it lives across tests, so SetUp clears it.
	std::vector<std::string>& clipboard()
	{
		static std::vector<std::string> texts;
		return texts;
	}

	// What writeClipboard reports back, so a case can make the copy fail and check the other log
	// line.
	bool clipboardAccepts = true;

	// Installed as DebugUI::clipboardWriter by SetUp; it records the text before answering, so a
	// refused copy still shows what was offered.
	bool writeClipboard(const qstr& text)
	{
		clipboard().push_back(text);
		return clipboardAccepts;
	}

	const char* const mapPath = "data/chapters/intro/action_maps/hall.amp";
}

class DebugUITest : public GameTest
{
protected:
	void SetUp() override
	{
		// The game fixture comes up first; the clipboard state is then reset because these statics
		// outlive each test.
		GameTest::SetUp();
		clipboard().clear();
		clipboardAccepts = true;
		// Kept so TearDown can put the previous writer back.
		this->oldWriter = DebugUI::clipboardWriter;
		DebugUI::clipboardWriter = &writeClipboard;
		DebugUI::actionMapOverlay = false;
		tovanui::setDebugMode(false);
		// The map file is written before the scene switch and before the hotspots object is
		// pointed at it.
		this->writeFile(mapPath, amptest::encode(amptest::sceneWidth, amptest::sceneHeight, amptest::sceneRegions()));
		this->switchTo("intro.hall");
		ASSERT_EQ(this->active(), "intro.hall");
		this->debug = this->ui->debugUI;
		this->ui->debug = true;
		this->hotspots = new ActionMapObject("hotspots");
		// The rect is twice the map's size, so each map pixel covers a 2 by 2 block of local
		// units; pointAt relies on this.
		this->hotspots->setRect(100.0f, 50.0f, 2.0f * amptest::sceneWidth, 2.0f * amptest::sceneHeight);
		this->hotspots->setCenter(vekta::Vector2(0.0f, 0.0f));
		Session::activeScene->attachObject(this->hotspots);
		this->hotspots->setProperty("file", "hall");
	}

	void TearDown() override
	{
		DebugUI::clipboardWriter = this->oldWriter;
		// The debug UI's init installs the console's log hook (see
		// LocalVariablesApplyInEveryMode), so it is cleared here before the fixture goes away.
		qlog::logCallback = nullptr;
		DebugUI::actionMapOverlay = false;
		tovanui::setDebugMode(false);
		GameTest::TearDown();
	}

	// The GUI cursor over map pixel (x, y) of the hotspots, or anywhere.
	void pointAt(float x, float y)
	{
		// Map pixel (3, 2) becomes local (7, 5), the middle of its 2 by 2 block; fractions pass
		// through, so (3.4, 2.6) gives (7.8, 6.2).
		tovanui::setCursorPosition(this->hotspots->getDerivedPoint(vekta::Vector2(2.0f * x + 1.0f, 2.0f * y + 1.0f)));
		for (const auto& entry : tovanui::getDatasets())
		{
			// Each dataset forgets its child under the cursor, so the next lookup starts from the
			// new position.
			entry.second->clearChildUnderCursor();
		}
	}

	// A key pressed and released: what each handler let through.
	std::pair<bool, bool> tap(int key)
	{
		// Down before up; each result is true where the handler let the key through.
		bool down = this->debug->onKeyDown(key);
		bool up = this->debug->onKeyUp(key);
		return { down, up };
	}

	// Frames of the debug UI alone until the console's panel has finished moving.
	void settle()
	{
		// Thirty frames of 0.05 s, 1.5 s in all.
		for (int i = 0; i < 30; ++i)
		{
			// A fresh step each frame, because update takes it by reference and may scale it.
			float step = 0.05f;
			this->debug->update(step);
			tovanui::update(0.05f);
			tovanui::processEvents();
		}
	}

	std::string mapFile() const
	{
		// Binary mode, so tests can compare the file byte for byte.
		std::ifstream in(this->folder + "/" + mapPath, std::ios::binary);
		return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	}

	DebugUI* debug = nullptr;
	ActionMapObject* hotspots = nullptr;
	bool (*oldWriter)(const qstr&) = nullptr;
};

TEST_F(DebugUITest, OutsideDebugModeEveryKeyPassesAndNothingChanges)
{
	this->ui->debug = false;
	// Developer mode is on so that Q, which quits only in that mode, would quit if the debug UI
	// handled it.
	Session::cfg["developer_mode"] = "1";
	this->pointAt(3, 2);
	for (int key : { 112, 9, 113, 116, 117, 119, 81, 16, 17, 18, 32, 38, 40 })
	{
		EXPECT_EQ(this->tap(key), std::make_pair(true, true)) << key;
	}
	// Ctrl then C: outside debug mode this copies nothing, as the clipboard check below shows.
	this->debug->onKeyDown(17);
	EXPECT_TRUE(this->debug->onKeyUp(67));
	EXPECT_FALSE(this->debug->isVisible());
	EXPECT_FALSE(DebugUI_Console::isShown());
	EXPECT_FALSE(DebugUI::actionMapOverlay);
	EXPECT_FALSE(tovanui::isDebugMode());
	EXPECT_TRUE(clipboard().empty());
	EXPECT_TRUE(this->window.isRunning());
	EXPECT_FALSE(this->debug->ctrlDown) << "no flag is kept outside debug mode";
	float step = 1.0f;
	// The flag is forced on directly, so an unchanged step shows that the warp itself is gated on
	// debug mode.
	this->debug->spaceDown = true;
	this->debug->update(step);
	EXPECT_EQ(step, 1.0f) << "no time warp outside debug mode";
	EXPECT_EQ(this->debug->getCursorName(), "");
	EXPECT_TRUE(this->debug->onPointerReleased(2));
}

TEST_F(DebugUITest, ModifierFlagsFollowEveryCodeOfTheirKey)
{
	// Each modifier flag with every key code that sets it, reached through a pointer to member.
	const struct { int key; bool DebugUI::*flag; } cases[] =
	{
		{ 16, &DebugUI::shiftDown }, { 160, &DebugUI::shiftDown }, { 161, &DebugUI::shiftDown },
		{ 17, &DebugUI::ctrlDown }, { 162, &DebugUI::ctrlDown }, { 163, &DebugUI::ctrlDown }, { 1117, &DebugUI::ctrlDown }, { 1118, &DebugUI::ctrlDown },
		{ 18, &DebugUI::altDown }, { 164, &DebugUI::altDown }, { 165, &DebugUI::altDown },
		{ 32, &DebugUI::spaceDown },
	};
	for (const auto& c : cases)
	{
		EXPECT_TRUE(this->debug->onKeyDown(c.key)) << c.key;
		EXPECT_TRUE(this->debug->*c.flag) << c.key;
		EXPECT_TRUE(this->debug->onKeyUp(c.key)) << c.key;
		EXPECT_FALSE(this->debug->*c.flag) << c.key;
	}
	// Held while the window loses the focus: released when it comes back, so nothing sticks.
	for (int key : { 16, 17, 18, 32 })
	{
		this->debug->onKeyDown(key);
	}
	// The update between losing and regaining focus must leave its step alone even though space
	// and Ctrl were pressed.
	this->window.handleFocusChangeEvent(false);
	float step = 0.1f;
	this->debug->update(step);
	this->window.handleFocusChangeEvent(true);
	EXPECT_FALSE(this->debug->shiftDown || this->debug->ctrlDown || this->debug->altDown || this->debug->spaceDown);
	EXPECT_FLOAT_EQ(step, 0.1f);
}

TEST_F(DebugUITest, KeysWithTheConsoleClosedAndOpen)
{
	// With the console closed every key but F1 and TAB goes on to the game.
	for (int key : { 8, 37, 38, 39, 40, 46, 65, 113, 116, 36, 35 })
	{
		EXPECT_EQ(this->tap(key), std::make_pair(true, true)) << key;
	}
	// Keys 113 and 116 in the list above toggle these, so they are switched back off.
	DebugUI::actionMapOverlay = false;
	tovanui::setDebugMode(false);
	// Down passes, up is taken.
	EXPECT_EQ(this->tap(9), std::make_pair(true, false)) << "TAB opens the console";
	ASSERT_TRUE(DebugUI_Console::isShown());
	// Lets the console's panel finish moving before keys are sent to it.
	this->settle();

	const struct { int key; bool passes; } cases[] =
	{
		{ 37, true }, { 39, true }, { 8, true }, { 46, true }, { 16, true }, { 17, true }, { 162, true }, { 163, true }, { 36, true }, { 35, true },
		{ 38, false }, { 40, false },
		// Typing stays in the console.
		{ 65, false }, { 81, false }, { 32, false }, { 13, false }, { 160, false }, { 1117, false }, { 18, false },
	};
	// Set so that Q reaching the game would quit, which the isRunning check below rules out.
	Session::cfg["developer_mode"] = "1";
	for (const auto& c : cases)
	{
		EXPECT_EQ(this->tap(c.key), std::make_pair(c.passes, c.passes)) << c.key;
	}
	EXPECT_TRUE(this->window.isRunning()) << "q typed into the console does not quit";
	EXPECT_FALSE(this->debug->spaceDown) << "no time warp while typing";
}

TEST_F(DebugUITest, F1AndTabOpenAndCloseTheWindowAndTheConsole)
{
	EXPECT_FALSE(this->tap(112).second);
	EXPECT_TRUE(this->debug->isVisible());
	ASSERT_NE(this->uiChapter->tryGetObject("debugui_root"), nullptr);
	EXPECT_NE(this->uiChapter->tryGetObject("debugui_line"), nullptr);
	// With the window open, TAB only closes it.
	EXPECT_FALSE(this->tap(9).second) << "TAB closes the window";
	EXPECT_FALSE(this->debug->isVisible());
	EXPECT_FALSE(DebugUI_Console::isShown()) << "and does not open the console";
	EXPECT_EQ(this->uiChapter->tryGetObject("debugui_root"), nullptr);

	// A second TAB, with the window closed, opens the console.
	this->tap(9);
	EXPECT_TRUE(DebugUI_Console::isShown());
	this->settle();
	this->tap(112);
	EXPECT_TRUE(this->debug->isVisible()) << "F1 over the console opens the window";
	this->settle();
	EXPECT_FALSE(DebugUI_Console::isShown()) << "and closes the console";
	// Space pressed with the window open.
	this->debug->onKeyDown(32);
	EXPECT_FALSE(this->debug->spaceDown) << "no time warp while the window is open";
	this->tap(112);
	EXPECT_FALSE(this->debug->isVisible());
}

TEST_F(DebugUITest, TheWindowReturnsToTheTabShownLast)
{
	std::vector<std::string> captions;
	for (DebugTab* tab : this->debug->tabs)
	{
		captions.push_back(tab->getName());
	}
	ASSERT_EQ(captions, std::vector<std::string>({ "Dashboard", "Scene", "Texture", "Audio", "Video" }));
	DebugTab* dashboard = this->debug->tabs[0];
	DebugTab* scene = this->debug->tabs[1];
	this->tap(112);
	// The first opening picks tabs[1], not the first tab in the list.
	EXPECT_EQ(this->debug->getActiveTab(), scene) << "the first opening shows the Scene tab";
	// Starting below zero lets the first button sit at x = 0; the strict comparison also forbids
	// two buttons on one x.
	float x = -1.0f;
	for (DebugTab* tab : this->debug->tabs)
	{
		ASSERT_NE(tab->getButton(), nullptr);
		EXPECT_GT(tab->getButton()->getX(), x) << "the buttons run left to right";
		x = tab->getButton()->getX();
	}
	dashboard->getButton()->triggerEvent(tovanui::Event::Click, (void*)nullptr);
	// Both event queues are drained so the click handler runs.
	tovanui::processEvents();
	this->uiChapter->processEvents();
	EXPECT_EQ(this->debug->getActiveTab(), dashboard);
	EXPECT_FALSE(scene->isActive()) << "one tab at a time";
	tovanui::Object* content = dashboard->getContent();
	dashboard->getButton()->triggerEvent(tovanui::Event::Click, (void*)nullptr);
	this->uiChapter->processEvents();
	EXPECT_EQ(dashboard->getContent(), content) << "clicking the shown tab changes nothing";

	// The same size keeps the content; a new size rebuilds it. A tag the tab never sets tells
	// them apart: a rebuilt content may take the old one's address.
	content->setTag("kept");
	float step = 0.1f;
	this->debug->update(step);
	ASSERT_EQ(dashboard->getContent(), content);
	EXPECT_EQ(dashboard->getContent()->getTag(), "kept");
	// The width before the resize, to show that the rebuilt window is wider.
	vekta::Vector2 size = this->debug->getWindow()->getSize();
	this->ui->root->setSize(1024.0f, 768.0f);
	this->debug->update(step);
	ASSERT_NE(dashboard->getContent(), nullptr);
	EXPECT_NE(dashboard->getContent()->getTag(), "kept");
	EXPECT_GT(this->debug->getWindow()->getWidth(), size.x);
	this->ui->root->setSize(800.0f, 600.0f);

	this->tap(112);
	// Closing the window destroys it.
	EXPECT_EQ(this->debug->getWindow(), nullptr);
	EXPECT_EQ(dashboard->getButton(), nullptr) << "the buttons went with the window";
	this->tap(112);
	EXPECT_EQ(this->debug->getActiveTab(), dashboard) << "reopening shows the tab shown last";
	// Closes the window again.
	this->tap(112);
}

TEST_F(DebugUITest, OverlaysPrintResetAndQuit)
{
	this->tap(113);
	EXPECT_TRUE(tovanui::isDebugMode());
	this->tap(116);
	EXPECT_TRUE(DebugUI::actionMapOverlay);
	// Opens and closes the window.
	this->tap(112);
	this->tap(112);
	EXPECT_TRUE(tovanui::isDebugMode() && DebugUI::actionMapOverlay) << "the overlays outlive the window";
	this->tap(113);
	this->tap(116);
	EXPECT_FALSE(tovanui::isDebugMode() || DebugUI::actionMapOverlay);

	{
		// Scoped so the capture holds only the print key's output.
		kelmtest::LogCapture log;
		this->tap(117);
		EXPECT_TRUE(log.contains("Active Scene: intro.hall"));
	}
	// ui.debugPrint is defined so the print goes through Lua, where it arrives with colour markup
	// around the scene name.
	LuaInterface::execute(LuaInterface::luaState, "ui = ui or {} function ui.debugPrint(text) note(text) end");
	// Cleared so the journal starts with this tap's entries.
	gametest::journal().clear();
	this->tap(117);
	this->tap(119);
	std::vector<std::string> expected = { "lua:Active Scene: [c:FFCC00]intro.hall[/c]", "ui:onSceneResetting" };
	// Only the first two entries are compared; the reset may add more.
	ASSERT_GE(gametest::journal().size(), 2u);
	EXPECT_EQ(std::vector<std::string>(gametest::journal().begin(), gametest::journal().begin() + 2), expected);

	// Q: only in developer mode, and never into a focused edit box.
	this->tap(81);
	EXPECT_TRUE(this->window.isRunning());
	Session::cfg["developer_mode"] = "1";
	tovanui::EditBox* edit = new tovanui::EditBox("typing");
	this->uiChapter->registerObjects(edit);
	this->ui->root->addChild(edit);
	edit->setFocused(true);
	this->tap(81);
	EXPECT_TRUE(this->window.isRunning());
	edit->setFocused(false);
	EXPECT_TRUE(this->tap(81).second) << "the key still reaches the game";
	EXPECT_FALSE(this->window.isRunning());
	// Puts the window back to running for the rest of the fixture.
	this->window.setRunning(true);
}

TEST_F(DebugUITest, TheTimeWarpScalesTheFramesStep)
{
	// Space alone scales the 0.2 s step by 5 to 1.0 s; with Ctrl as well, by 0.2 to 0.04 s; Ctrl
	// alone leaves it.
	const struct { std::vector<int> held; float step; } cases[] =
	{
		{ { }, 0.2f },
		{ { 32 }, 1.0f },
		{ { 32, 17 }, 0.04f },
		{ { 17 }, 0.2f },
	};
	for (const auto& c : cases)
	{
		for (int key : c.held)
		{
			this->debug->onKeyDown(key);
		}
		float step = 0.2f;
		this->debug->update(step);
		EXPECT_FLOAT_EQ(step, c.step);
		// Released after each case so no flag carries into the next.
		for (int key : c.held)
		{
			this->debug->onKeyUp(key);
		}
	}
}

TEST_F(DebugUITest, TheStatusLineFollowsTheGamesTitle)
{
	this->window.setTitle("My Game");
	// Pausing adds the PAUSED suffix.
	Session::paused = true;
	this->pointAt(3, 2);
	float step = 0.1f;
	this->debug->update(step);
	vekta::Vector2 scene = Session::getCursorPositionInScene();
	// The pixel at (3, 2) lies in the region coloured FF0000, which appears after the scene name;
	// the cursor's scene position is printed rounded.
	std::string expected = "My Game: intro.hall FF0000" + std::string(qsprintf(" [ %.0f x %.0f ]", scene.x, scene.y)) + " - PAUSED";
	EXPECT_EQ(std::string(this->window.getTitle()), expected);

	// Rewritten only every 0.2 s, and the prefix stays the first title's.
	Session::paused = false;
	Session::sceneLocked = true;
	this->pointAt(17, 2);
	// 0.1 s since the last rewrite: the title stays as it was.
	this->debug->update(step);
	EXPECT_EQ(std::string(this->window.getTitle()), expected);
	// 0.1 + 0.15 = 0.25 s reaches the 0.2 s interval, so the title is rewritten, now with the
	// scene locked and no colour for pixel (17, 2).
	step = 0.15f;
	this->debug->update(step);
	scene = Session::getCursorPositionInScene();
	EXPECT_EQ(std::string(this->window.getTitle()), "My Game: intro.hall" + std::string(qsprintf(" [ %.0f x %.0f ]", scene.x, scene.y)) + " - SCENE LOCKED");
}

TEST_F(DebugUITest, CtrlCCopiesTheRegionsHandlerName)
{
	// The copied name is the region's colour in hex after an underscore; in the third case the
	// writer refuses and a different line is logged, though the text was still offered.
	const struct { float x; float y; bool accepts; const char* copied; const char* logged; } cases[] =
	{
		{ 3, 2, true, "_FF0000", "Copied _FF0000 to system clipboard." },
		{ 17, 2, true, "_000000", "Copied _000000 to system clipboard." },
		{ 3, 2, false, "_FF0000", "Unable to copy action map color to system clipboard, clipboard not supported on this platform." },
	};
	for (const auto& c : cases)
	{
		clipboard().clear();
		clipboardAccepts = c.accepts;
		this->pointAt(c.x, c.y);
		kelmtest::LogCapture log;
		this->debug->onKeyDown(17);
		EXPECT_TRUE(this->debug->onKeyUp(67));
		// Ctrl is released so the next case starts with no flag set.
		this->debug->onKeyUp(17);
		EXPECT_EQ(clipboard(), std::vector<std::string>({ c.copied }));
		EXPECT_TRUE(log.contains(c.logged)) << c.logged;
	}
	clipboard().clear();
	// With Ctrl up, releasing C copies nothing.
	this->debug->onKeyUp(67);
	EXPECT_TRUE(clipboard().empty()) << "C alone copies nothing";
}

TEST_F(DebugUITest, CtrlClickWithTheOverlayMovesTheRegionsCentreAndSavesTheMap)
{
	ActionMap* map = this->hotspots->getMap();
	ASSERT_NE(map, nullptr);
	std::string before = this->mapFile();
	// The region's colour keeps its RGB above the low byte, hence the shift; (-1, -1) if no region
	// has that colour.
	auto centreOf = [](ActionMap* m, uint32_t rgb) {
		for (const auto& region : m->getRegions())
		{
			if ((region.color >> 8) == rgb)
			{
				return std::make_pair(region.centerX, region.centerY);
			}
		}
		return std::make_pair(-1, -1);
	};

	// Without Ctrl, without the overlay, with the window open, or over no region: nothing.
	this->pointAt(3, 2);
	EXPECT_TRUE(this->debug->onPointerReleased(1));
	this->debug->onKeyDown(17);
	EXPECT_TRUE(this->debug->onPointerReleased(1));
	DebugUI::actionMapOverlay = true;
	this->pointAt(17, 2);
	EXPECT_TRUE(this->debug->onPointerReleased(1));
	EXPECT_EQ(this->mapFile(), before);

	this->pointAt(3.4f, 2.6f);
	// Ctrl held, overlay on and a region under the cursor: the release is taken and the new centre
	// saved.
	EXPECT_FALSE(this->debug->onPointerReleased(1)) << "the release is taken";
	// Local point (2 * 3.4 + 1, 2 * 2.6 + 1) truncated.
	EXPECT_EQ(centreOf(map, 0xFF0000), std::make_pair(7, 6));
	EXPECT_NE(this->mapFile(), before);
	// A fresh ActionMap read from the path shows the saved bytes, not the object in memory.
	ActionMap reread(mapPath);
	EXPECT_EQ(centreOf(&reread, 0xFF0000), std::make_pair(7, 6)) << "the file holds the new centre";
	this->debug->onKeyUp(17);
}

TEST_F(DebugUITest, AFailedSaveIsLoggedAndTakesTheClick)
{
	// The map is in memory; its file becomes a folder that no file can be renamed over.
	ASSERT_GT(this->hotspots->getMap()->getWidth(), 0);
	// The map file is swapped for a folder holding one file, which must still be there after the
	// failed save.
	std::string path = this->folder + "/" + mapPath;
	std::filesystem::remove(path);
	std::filesystem::create_directories(path);
	this->writeFile(std::string(mapPath) + "/kept", "kept");
	DebugUI::actionMapOverlay = true;
	this->debug->onKeyDown(17);
	this->pointAt(3, 2);
	{
		kelmtest::LogCapture log;
		EXPECT_FALSE(this->debug->onPointerReleased(1));
		EXPECT_TRUE(log.contains("Unable to save ActionMap")) << "the failure is logged";
	}
	EXPECT_EQ(quarn::File::read(path + "/kept"), "kept");
	this->debug->onKeyUp(17);
}

TEST_F(DebugUITest, KilledWhileSavingACentreLeavesACompleteMap)
{
	// Two Ctrl+clicks on the red region give the two versions of the file.
	DebugUI::actionMapOverlay = true;
	// The flag is set directly instead of pressing Ctrl.
	this->debug->ctrlDown = true;
	// Pixels (3, 2) and (4, 2) give different centres, so the two saved files differ.
	const float columns[2] = { 3.0f, 4.0f };
	std::string versions[2];
	for (int i = 0; i < 2; ++i)
	{
		this->pointAt(columns[i], 2.0f);
		ASSERT_FALSE(this->debug->onPointerReleased(1));
		versions[i] = this->mapFile();
	}
	ASSERT_NE(versions[0], versions[1]);
	// The writer moves the centre back and forth; after each round the checker requires the file
	// on disk to equal one of the two complete versions, never a mix or a truncated write.
	kelmtest::killWhileWriting(60,
		[&](int, int i) {
			this->pointAt(columns[i % 2], 2.0f);
			this->debug->onPointerReleased(1);
		},
		[&](int round) {
			std::string onDisk = this->mapFile();
			ASSERT_TRUE(onDisk == versions[0] || onDisk == versions[1]) << "round " << round << ": " << onDisk.size() << " bytes";
		});
}

TEST_F(DebugUITest, LocalVariablesApplyInEveryMode)
{
	// The variable starts at 0; the local diff file sets it to 1.
	VariableDictionary::create("door_open", "0", true);
	// Debug mode is off, to show that init applies the diff and installs the hook regardless.
	this->ui->debug = false;
	this->writeFile("cfg/vars.local", "door_open: 1\n");
	kelmtest::LogCapture log;
	this->debug->init();
	EXPECT_EQ(qlog::logCallback.load(), &DebugUI_Console::logHook) << "the console's hook is installed in every mode";
	EXPECT_TRUE(log.contains("Loading local variable diff from cfg/vars.local")) << "the callback it replaced still gets every line";
	// The console holds the same line as well, prefixed with the tag shown.
	qarray<qstr> logged = this->debug->getConsole()->getPendingLines();
	EXPECT_NE(std::find(logged.begin(), logged.end(), "[kelm] Loading local variable diff from cfg/vars.local"), logged.end());
	EXPECT_EQ(std::string(VariableDictionary::system().get("door_open").getValue()), "1");
}
