// The Scene tab's save and load slots: a save written whole before the slot's other files
// go, a load that checks its file before it changes anything, names recognised only whole,
// labels from the files' times, and saves killed at any moment.
#include "debug_tab_support.h"

#include <sys/stat.h>

#include <quarn/crc32.h>

#include "Chapter.h"
#include "Inventory.h"
#include "KillWhileWriting.h"
#include "LogCapture.h"
#include "debug/DebugTab_Scene.h"

// Each slot test starts in intro.hall with the system variables items (empty) and beta ("0"), one
// item image for key, and a Scene tab built through the base fixture's make, which also records it
// for deletion in TearDown.
class SceneSlotsTest : public DebugTabTest
{
protected:
	void SetUp() override
	{
		DebugTabTest::SetUp();
		this->switchTo("intro.hall");
		// An ASSERT in SetUp only returns from SetUp, so a failed switch leaves tab null and the
		// test body fails at its first use of it.
		ASSERT_EQ(this->active(), "intro.hall");
		VariableDictionary::create("items", "", true);
		VariableDictionary::create("beta", "0", true);
		// The key image makes key a known item, since the scene tab lists only names that have an
		// items/ image.
		this->ui->dataset->registerImage(new tovanui::Image(nullptr, "items/key", vekta::Rectangle(0, 0, 1, 1)));
		this->tab = this->make<DebugTab_Scene>();
	}

	// The slot folder is the game's folder: the resource working folder of the test game.
	std::string slotPath(const std::string& name) const { return this->folder + "/" + name; }
	// All slot helpers resolve names under the fixture's folder, the same folder the tab scans for
	// slot files.
	bool exists(const std::string& name) const { return std::filesystem::exists(this->slotPath(name)); }
	std::string read(const std::string& name) const { return quarn::File::read(this->slotPath(name)); }
	void write(const std::string& name, const std::string& text) { this->writeFile(name, text); }
	// A difference file with its checksum, as a save writes it.
	static std::string diffFile(const std::string& body)
	{
		// The checksum is written as unpadded upper-case hex of the CRC-32 over exactly the body
		// bytes, followed by the body, so an empty body gives a file that is just the checksum
		// line.
		return qsprintf("crc: %X\n", quarn::crc32((const unsigned char*)body.data(), (int)body.size())) + body;
	}
	void clickSlot(const qstr& name, int key)
	{
		// Key 1 is the button that saves or loads, and 2 the one the load test expects to do
		// nothing; processEvents runs the queued handlers before the test checks anything.
		this->object<tovanui::Object>(name)->triggerEvent(tovanui::Event::Click, (tovan::Key)key);
		this->uiChapter->processEvents();
	}
	qstr beta() const { return VariableDictionary::system().get("beta").getValue(); }
	qstr items() const { return VariableDictionary::system().get("items").getValue(); }

	// Owned through the base's tabs list; a test that deletes it itself must also clear that list.
	DebugTab_Scene* tab = nullptr;
};

TEST_F(SceneSlotsTest, OnlyWholeSlotNamesAreSlotFiles)
{
	// A slot of -1 means the name is no slot file, and scene is then expected to stay empty.
	struct Case { const char* name; int slot; const char* scene; };
	// The accepted names are "_slot", exactly two decimal digits, "_", a scene of exactly two
	// non-empty dot-separated parts, then ".vars" at the very end; a lower-case prefix is
	// required, and anything before or after rejects the name.
	const Case cases[] =
	{
		{ "_slot03_chapter1.hall.vars", 3, "chapter1.hall" },
		{ "_slot25_a.b.vars", 25, "a.b" },
		{ "_slot00_a.b.vars", 0, "a.b" },
		{ "myvar01.vars", -1, "" },
		{ "a.vars", -1, "" },
		{ ".vars", -1, "" },
		{ "_slot3_intro.hall.vars", -1, "" },
		{ "_slotAB_intro.hall.vars", -1, "" },
		{ "_slot03intro.hall.vars", -1, "" },
		{ "_slot03_.vars", -1, "" },
		{ "_slot03_hall.vars", -1, "" },
		{ "_slot03_.hall.vars", -1, "" },
		{ "_slot03_a.b.c.vars", -1, "" },
		{ "_slot03_intro.hall.vars.bak", -1, "" },
		{ "._slot03_intro.hall.vars.x1y2z3", -1, "" },
		{ "_SLOT03_intro.hall.vars", -1, "" },
	};
	for (const Case& c : cases)
	{
		qstr scene;
		EXPECT_EQ(DebugTab_Scene::parseSlotFileName(c.name, &scene), c.slot) << c.name;
		// Comparing against "" on rejection means a partly parsed scene must not be left in the
		// output.
		EXPECT_EQ(scene, c.slot >= 0 ? c.scene : "") << c.name;
	}
}

TEST_F(SceneSlotsTest, SaveRestartAndLoad)
{
	kelmtest::LogCapture::Options options;
	options.withTag = true;
	// withTag puts the "DebugUI:" tag into captured lines, which the contains checks below rely
	// on.
	kelmtest::LogCapture log(options);
	// Another scene's file of the same slot goes; files that only look alike stay.
	const char* others[] = { "_slot03_intro.cellar.vars", "myvar03.vars", "other.vars", "_slot03_x.vars", "_slot04_intro.cellar.vars" };
	for (const char* name : others)
	{
		// Each look-alike gets a file with a valid checksum, so only its name decides whether the
		// save touches it.
		this->write(name, diffFile(""));
	}
	// Saved as 5 and later overwritten with 9, so reading 5 after the load proves the file was
	// applied.
	VariableDictionary::system().get("beta").set("5", true);
	this->tab->activate();
	// A label shows the last part of the file's scene in green above its age in small orange text;
	// the files were written moments ago, so the age reads "Just now", and myvar03 or _slot03_x do
	// not change slot 3.
	EXPECT_EQ(this->object<tovanui::Label>("debugui_slot_03")->getText(), "[c:00FF00]cellar[/c]\n[c:FFCC00][x:0.8]Just now[/x][/c]");
	// A slot without a file shows "Slot N" with a grey "empty" line.
	EXPECT_EQ(this->object<tovanui::Label>("debugui_slot_05")->getText(), "Slot 5\n[c:7F7F7F][x:0.8]empty[/x][/c]");
	EXPECT_EQ(this->object<tovanui::Label>("debugui_slot_04")->getText(), "[c:00FF00]cellar[/c]\n[c:FFCC00][x:0.8]Just now[/x][/c]");
	this->clickSlot("debugui_slot_save_03", 1);
	// The new file is named after the active scene, intro.hall, and holds the variables' current
	// values.
	ASSERT_TRUE(this->exists("_slot03_intro.hall.vars"));
	EXPECT_NE(this->read("_slot03_intro.hall.vars").find("beta: 5\n"), std::string::npos);
	// Saving over slot 3 removes the slot's file of the other scene; the names below fail the
	// parser or belong to slot 4, so they stay.
	EXPECT_FALSE(this->exists("_slot03_intro.cellar.vars"));
	for (const char* name : { "myvar03.vars", "other.vars", "_slot03_x.vars", "_slot04_intro.cellar.vars" })
	{
		EXPECT_TRUE(this->exists(name)) << name << " is no file of slot 3";
	}
	EXPECT_TRUE(log.contains("DebugUI: Slot 03 saved!"));
	// After the save the label is rebuilt from the new file's scene.
	EXPECT_EQ(this->object<tovanui::Label>("debugui_slot_03")->getText(), "[c:00FF00]hall[/c]\n[c:FFCC00][x:0.8]Just now[/x][/c]");

	// A new run: another tab, another state and another scene.
	this->tab->deactivate();
	this->uiChapter->destroyObjects(this->tab->getButton());
	delete this->tab;
	// Clearing tabs stops TearDown from deactivating and deleting the tab freed just above.
	this->tabs.clear();
	this->tab = this->make<DebugTab_Scene>();
	this->tab->activate();
	EXPECT_EQ(this->object<tovanui::Label>("debugui_slot_03")->getText(), "[c:00FF00]hall[/c]\n[c:FFCC00][x:0.8]Just now[/x][/c]")
		<< "the label comes from the file";
	VariableDictionary::system().get("beta").set("9", true);
	VariableDictionary::system().get("items").set("key", true);
	this->switchTo("intro.cellar");
	// State that the load must replace: beta 9, a held key, another scene and a locked scene.
	Session::lockScene();

	this->clickSlot("debugui_slot_load_03", 2);
	EXPECT_EQ(this->beta(), "9") << "the right button loads nothing";
	EXPECT_TRUE(Session::sceneLocked);
	this->clickSlot("debugui_slot_load_03", 1);
	EXPECT_EQ(this->beta(), "5");
	EXPECT_EQ(this->items(), "") << "the inventory is emptied";
	EXPECT_FALSE(Session::sceneLocked) << "a load releases the scene lock";
	EXPECT_TRUE(log.contains("DebugUI: Slot 03 loaded!"));
	// The scene switch completes over frames, so up to 10 frames are run, stopping as soon as
	// intro.hall is active.
	for (int i = 0; i < 10 && this->active() != "intro.hall"; ++i)
	{
		this->frame();
	}
	EXPECT_EQ(this->active(), "intro.hall");
}

TEST_F(SceneSlotsTest, ABadSlotFileChangesNothing)
{
	struct Case { const char* what; std::string file; std::string text; };
	// Each file fails for one reason: a checksum mismatch, a missing or empty checksum line, a
	// variable this game never created (fuel_left, although beta comes first), a scene or chapter
	// that is not there, the ui chapter, and bytes with embedded zeros, which the explicit length
	// keeps.
	const Case cases[] =
	{
		{ "wrong checksum", "_slot02_intro.hall.vars", "crc: 1234\nbeta: 1\n" },
		{ "no checksum line", "_slot02_intro.hall.vars", "beta: 1\n" },
		{ "empty", "_slot02_intro.hall.vars", "" },
		{ "a foreign game's variable", "_slot02_intro.hall.vars", diffFile("beta: 1\nfuel_left: 3\n") },
		{ "a scene that does not exist", "_slot02_intro.attic.vars", diffFile("beta: 1\n") },
		{ "a chapter that does not exist", "_slot02_space.dock.vars", diffFile("beta: 1\n") },
		{ "the interface chapter", "_slot02_ui.root.vars", diffFile("beta: 1\n") },
		{ "binary junk", "_slot02_intro.hall.vars", std::string("crc: \0\xff\xfe\n\0\0", 12) },
	};
	for (const Case& c : cases)
	{
		kelmtest::LogCapture::Options options;
		options.tag = "DebugUI";
		kelmtest::LogCapture log(options);
		this->write(c.file, c.text);
		// Sentinels are reset on every case, so a partial apply in any case shows up as a changed
		// beta or items.
		VariableDictionary::system().get("beta").set("9", true);
		VariableDictionary::system().get("items").set("key", true);
		EXPECT_FALSE(this->tab->loadSlot(2)) << c.what;
		EXPECT_EQ(this->beta(), "9") << c.what;
		EXPECT_EQ(this->items(), "key") << c.what << ": the inventory stays";
		EXPECT_EQ(Session::activeTransition, nullptr) << c.what << ": no switch";
		EXPECT_TRUE(log.contains("ERROR: Slot 02 not loaded from " + c.file)) << c.what;
		EXPECT_FALSE(log.contains("loaded!")) << c.what;
		// Removing each case's file keeps slot 2 down to the next case's single file.
		std::filesystem::remove(this->slotPath(c.file));
	}
	// Unrelated names are never read, and a slot without a file changes nothing.
	this->write("a.vars", "junk");
	this->write("myvar02.vars", diffFile("beta: 1\n"));
	// Neither name parses as a slot 2 file, so the slot has no file at all and loadSlot returns
	// false without changing beta.
	EXPECT_FALSE(this->tab->loadSlot(2));
	EXPECT_EQ(this->beta(), "9");
}

TEST_F(SceneSlotsTest, AFailedWriteKeepsTheSlotAndIsLogged)
{
	// Slot 4 already holds a valid file for another scene.
	this->write("_slot04_intro.cellar.vars", diffFile("beta: 2\n"));
	// A folder where the file should go: the rename over it fails.
	std::filesystem::create_directory(this->slotPath("_slot04_intro.hall.vars"));
	kelmtest::LogCapture::Options options;
	options.tag = "DebugUI";
	kelmtest::LogCapture log(options);
	// saveSlot reports the failure by returning false, and the log line begins with "ERROR: Slot
	// 04 not saved: ".
	EXPECT_FALSE(this->tab->saveSlot(4));
	EXPECT_TRUE(log.contains("ERROR: Slot 04 not saved: "));
	EXPECT_FALSE(log.contains("saved!"));
	// The other scene's file must survive byte for byte: the failed save leaves the slot's old
	// file as it was.
	EXPECT_EQ(this->read("_slot04_intro.cellar.vars"), diffFile("beta: 2\n")) << "the slot's old file is kept";
}

TEST_F(SceneSlotsTest, RowsFitAboveTheStatistics)
{
	// The statistics sit at the bottom; a row of 78 units is made while the next would end
	// (75 units further down) above 40 units over them; at least one row, at most 25.
	struct Case { float height; int least; int most; };
	// Heights 600, 260 and 4000 give a range, the single-row minimum and the 25-row cap.
	const Case cases[] = { { 600.0f, 3, 6 }, { 260.0f, 1, 1 }, { 4000.0f, 25, 25 } };
	for (const Case& c : cases)
	{
		// The size is set before activate, which lays out the rows for the current window.
		this->windowRoot->setSize(800.0f, c.height);
		this->tab->activate();
		int rows = 0;
		// Rows are counted by their label names from slot 01 upwards until the first one that is
		// missing.
		while (this->has(qsprintf("debugui_slot_%02d", rows + 1)))
		{
			++rows;
		}
		EXPECT_GE(rows, c.least) << "height " << c.height;
		EXPECT_LE(rows, c.most) << "height " << c.height;
		float limit = this->tab->statsLabel->getY() - 40.0f;
		// next is where a further row would start: 5 + 78 × rows, so 3 rows give 239.
		float next = 5.0f + 78.0f * (float)rows;
		if (rows < 25)
		{
			// Unless the cap was reached, a further row ending at next + 75 must pass the limit.
			EXPECT_GT(next + 75.0f, limit) << "height " << c.height << ": another row would have fitted";
		}
		if (rows > 1)
		{
			// The last row ends at next − 3 (236 for 3 rows) and must be within the limit, except
			// when it is the one row always made.
			EXPECT_LE(next - 78.0f + 75.0f, limit) << "height " << c.height << ": the last row does not fit";
		}
		// The load button is right-aligned in the right third: with width 800 it is 104.29 wide at
		// x 687.71, so its right edge is at 792, and its bottom is at next.
		EXPECT_EQ(this->object<tovanui::Object>(qsprintf("debugui_slot_load_%02d", rows))->getRect(),
			vekta::Rectangle(800.0f * 2.0f / 3.0f + 5.0f + (800.0f / 3.0f - 13.0f) - (800.0f / 7.0f - 10.0f), next - 30.0f, 800.0f / 7.0f - 10.0f, 30.0f));
		// Deactivating removes the rows, so the next case counts only its own layout.
		this->tab->deactivate();
	}
}

TEST_F(SceneSlotsTest, LabelsComeFromTheFileTime)
{
	this->write("_slot01_intro.hall.vars", diffFile(""));
	quarn::FileInfo info = quarn::File::getInfo(this->slotPath("_slot01_intro.hall.vars"));
	unsigned int now = (unsigned int)time(nullptr);
	EXPECT_LE(info.creationTime, now);
	// The slot age uses creationTime, so it must be within 5 seconds of now on this file system.
	EXPECT_GE(info.creationTime + 5, now) << "the birth time, or the modification time where there is none";
	this->write("_slot02_forest.glade.vars", diffFile(""));
	this->write("_slot99_forest.glade.vars", diffFile(""));
	// The slot 02 file feeds slot 2's label; slot 99 and a.vars must leave slots 1 to 3 as they
	// are.
	this->write("a.vars", "");
	this->tab->activate();
	EXPECT_EQ(this->object<tovanui::Label>("debugui_slot_01")->getText(), "[c:00FF00]hall[/c]\n[c:FFCC00][x:0.8]Just now[/x][/c]");
	EXPECT_EQ(this->object<tovanui::Label>("debugui_slot_02")->getText(), "[c:00FF00]glade[/c]\n[c:FFCC00][x:0.8]Just now[/x][/c]");
	EXPECT_EQ(this->object<tovanui::Label>("debugui_slot_03")->getText(), "Slot 3\n[c:7F7F7F][x:0.8]empty[/x][/c]");
}

// A save killed at any moment leaves the slot's old or new file, whole; never none.
TEST_F(SceneSlotsTest, KilledWhileSavingLeavesTheOldOrTheNewSlot)
{
	Chapter* intro = this->chapter("intro");
	ASSERT_NE(intro, nullptr);
	// Version 0 is saved in hall and version 1 in cellar, so every save also has to remove the
	// other scene's slot 1 file.
	Scene* scenes[2] = { intro->getScene("hall"), intro->getScene("cellar") };
	std::string texts[2];
	for (int v = 0; v < 2; ++v)
	{
		for (int n = 0; n < 100; ++n)
		{
			if (v == 0)
			{
				VariableDictionary::create("var" + qstr(n), "", true);
			}
			// Version 0 values are 200 letters and version 1 values 500, each shifted by one
			// letter, so every value differs (n = 25 gives 'z' for version 0 and 'a' for version
			// 1).
			VariableDictionary::system().get("var" + qstr(n)).set(qstr(std::string(200 + 300 * v, (char)('a' + (n + v) % 26))), true);
		}
		// texts[v] is the exact file content expected from a save of version v.
		texts[v] = VariableDictionary::system().getDiffText();
	}
	auto useVersion = [&](int v)
	{
		for (int n = 0; n < 100; ++n)
		{
			VariableDictionary::system().get("var" + qstr(n)).set(qstr(std::string(200 + 300 * v, (char)('a' + (n + v) % 26))), true);
		}
		Session::activeScene = scenes[v];
	};
	useVersion(0);
	// A whole file exists before the kill rounds, so "never none" holds from the first round.
	ASSERT_TRUE(this->tab->saveSlot(1));
	// Baseline entry count for the check on leftover temporaries.
	const int entries = kelmtest::folderEntryCount(this->folder);
	qlog::finalize();
	kelmtest::killWhileWriting(60,
		[&](int, int i) { useVersion(i % 2); this->tab->saveSlot(1); },
		[&](int round) {
			int found = 0;
			for (const qstr& entry : qdir::entries(this->folder))
			{
				if (DebugTab_Scene::parseSlotFileName(entry) != 1)
				{
					continue;
				}
				++found;
				std::string text = this->read(entry);
				// A file that matches neither version exactly, such as a truncated one, fails the
				// round.
				ASSERT_TRUE(text == texts[0] || text == texts[1]) << "round " << round << ": " << entry << " has " << text.size() << " bytes";
			}
			// Between the write and the removal, both scenes' slot 1 files can exist, so two are
			// allowed.
			ASSERT_GE(found, 1) << "round " << round << ": the slot was lost";
			ASSERT_LE(found, 2) << "round " << round;
			// Temporaries from killed saves may remain, but no more than two beyond the baseline,
			// so they cannot accumulate over 60 rounds.
			ASSERT_LE(kelmtest::folderEntryCount(this->folder), entries + 2) << "round " << round << ": temporaries pile up";
		});
	// The active scene is restored to hall after the rounds switched it.
	Session::activeScene = scenes[0];
}
