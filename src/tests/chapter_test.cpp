// Chapters: what a load creates and an unload frees, colour images, names, scene types,
// action maps, and chapter names that would replace a script table.
#include <unistd.h>

#include <filesystem>

#include <mirl/AudioManager.h>
#include <tovanui/Image.h>

#include "FolderWalk.h"
#include "LogCapture.h"
#include "game_support.h"

TEST_F(GameTest, ChapterLoadCreatesEverythingAndUnloadFreesIt)
{
	// The chapter is created by the first request but not loaded; the same object is kept and
	// handed out again later, including after an unload.
	Chapter* intro = Session::getChapter("intro");
	ASSERT_NE(intro, nullptr);
	EXPECT_EQ(intro->getName(), "intro");
	EXPECT_FALSE(intro->isLoaded());
	EXPECT_EQ(Session::getChapter("intro"), intro) << "created once, found afterwards";

	// A load makes the scenes from the chapter's scene files, registers its sounds under "intro."
	// names, registers its images and runs its library scripts in a script table named after the
	// chapter.
	intro->load();
	EXPECT_TRUE(intro->isLoaded());
	EXPECT_TRUE(intro->hasScene("hall"));
	EXPECT_TRUE(intro->hasScene("cellar"));
	EXPECT_EQ(intro->getScenes().size(), 2u);
	// Sounds live in the shared audio manager rather than in the chapter, so the unload below has
	// to take them out again.
	EXPECT_TRUE(mirl::manager->getSounds().hasKey("intro.click"));
	EXPECT_EQ(intro->getImages().size(), 2u);
	// global evaluates a script expression and gives back its result as text; "greet" being nil
	// proves the function went only into the intro table.
	EXPECT_EQ(this->global("intro.greet()"), "hello from intro") << "library scripts run in the chapter's namespace";
	EXPECT_EQ(this->global("greet"), "nil");
	EXPECT_EQ(this->global("intro.print == print"), "true") << "the namespace falls back to the globals";

	intro->unload();
	EXPECT_FALSE(intro->isLoaded());
	EXPECT_TRUE(intro->getScenes().empty());
	EXPECT_TRUE(intro->getImages().empty());
	EXPECT_TRUE(intro->getTextures().empty());
	EXPECT_FALSE(mirl::manager->getSounds().hasKey("intro.click"));
	// Unloading also drops the chapter's script table, unlike the ui chapter in the next test.
	EXPECT_EQ(this->global("intro"), "nil");
	intro->unload();
	EXPECT_FALSE(intro->isLoaded()) << "unloading twice leaves it alone";

	// A name with no chapter behind it throws rather than returning null.
	EXPECT_THROW(Session::getChapter("atlantis"), tovanui::_GenericException);
}

TEST_F(GameTest, UiChapterHasNoNamespace)
{
	EXPECT_EQ(this->uiChapter->getName(), "ui");
	EXPECT_EQ(this->global("type(ui)"), "table") << "the scripts' ui table stays";
	this->uiChapter->unload();
	EXPECT_EQ(this->global("type(ui)"), "table") << "unloading ui never clears the ui table";
}

TEST_F(GameTest, ChapterAnswersColourImagesAndFullNames)
{
	Chapter* intro = Session::getChapter("intro");
	intro->load();
	// A 0xRRGGBB name is made on request as a colour image, with no file behind it.
	tovanui::BaseImage* red = intro->getImage("0xFF0000");
	ASSERT_NE(dynamic_cast<kelm::ColorImage*>(red), nullptr);
	EXPECT_EQ(intro->getImage("0xFF0000"), red) << "stored once, found again";
	EXPECT_TRUE(intro->hasImage("0xFF0000"));
	// A name that is neither held nor a colour is refused with an exception, not a null pointer.
	EXPECT_THROW(intro->getImage("nothing"), tovanui::_ResourceNotExistsException);

	struct Case
	{
		const char* name;
		const char* full;
	};
	// A name without a dot gets the chapter's prefix, a dotted name is kept as it is, and the
	// empty name gives just "intro.".
	for (const Case& c : { Case{ "hall", "intro.hall" }, Case{ "forest.hall", "forest.hall" }, Case{ "", "intro." } })
	{
		EXPECT_EQ(intro->makeFullName(c.name), c.full) << c.name;
	}
}

// Inherits Scene's constructors, so dynamic_cast can show which factory built a scene.
class CaveScene : public Scene
{
public:
	using Scene::Scene;
};

TEST_F(GameTest, SceneTypeWordChoosesTheFactory)
{
	// The broken chapter holds a scene file whose type is match3.scene, for which no factory is
	// registered yet.
	Chapter* broken = Session::getChapter("broken");
	try
	{
		broken->load();
		FAIL() << "an unknown scene type must fail the load";
	}
	catch (const quarn::exception& e)
	{
		EXPECT_NE(e.getMessage().find("Unable to instantiate scene of type 'match3.scene', no factory registered for that type."), std::string::npos)
			<< e.getMessage();
	}
	EXPECT_TRUE(broken->isLoaded()) << "the dataset stays loaded with the scenes made so far";
	// The half-done load has to be unloaded before loading again.
	broken->unload();

	// Factories are keyed by the type word of the file name and hold a function that builds the
	// scene.
	Scene::factories["match3.scene"] = [](Chapter* chapter, const qstr& name, const qstr& fileName) -> Scene* {
		return new CaveScene(chapter, name, fileName);
	};
	broken->load();
	// The factory table is shared by all scenes, so it is emptied at once to keep later tests free
	// of it.
	Scene::factories.clear();
	ASSERT_TRUE(broken->hasScene("pit"));
	EXPECT_NE(dynamic_cast<CaveScene*>(broken->getScene("pit")), nullptr);
	// The scene is named by the part of the file name before its type, "pit" from
	// "pit.match3.scene".
	EXPECT_EQ(broken->getScene("pit")->getFileName(), "pit.match3.scene");
	// Asking for a scene the chapter does not have throws instead of returning null.
	EXPECT_THROW(broken->getScene("hall"), _SceneNotFoundExeption);
}

TEST_F(GameTest, ActionMapsAreFoundInNestedFoldersAndNamesMustDiffer)
{
	// A map at the top, one two folders down and a text file: only the .amp files are expected to
	// become maps.
	this->writeFile("data/chapters/intro/action_maps/door.amp", "x");
	this->writeFile("data/chapters/intro/action_maps/upstairs/attic/window.amp", "x");
	this->writeFile("data/chapters/intro/action_maps/notes.txt", "x");
	Chapter* intro = Session::getChapter("intro");
	intro->load();
	EXPECT_EQ(intro->getActionMap("door")->name, "door");
	EXPECT_EQ(intro->getActionMap("window")->name, "window");
	// A chapter-prefixed name is looked up in that chapter, here intro itself.
	EXPECT_EQ(intro->getActionMap("intro.window")->name, "window") << "a dotted name asks that chapter";
	EXPECT_THROW(intro->getActionMap("notes"), tovanui::_ResourceNotExistsException);
	intro->unload();

	// Map names come from file names alone, not from their folders, so this second door clashes
	// with the first.
	this->writeFile("data/chapters/intro/action_maps/upstairs/door.amp", "x");
	try
	{
		intro->load();
		FAIL() << "two maps named door";
	}
	catch (const quarn::exception& e)
	{
		// Only the folder part of the path is matched, so the check does not depend on which door
		// file is named.
		EXPECT_NE(e.getMessage().find("Failed parsing action map 'door' from path 'data/chapters/intro/action_maps"), std::string::npos) << e.getMessage();
		EXPECT_NE(e.getMessage().find("name already registered"), std::string::npos) << e.getMessage();
	}
}

TEST_F(GameTest, LinkedActionMapFoldersRegisterEachMapOnce)
{
	// Relative to the fixture's folder, which is also where links are made below.
	const std::string maps = "data/chapters/intro/action_maps";
	struct Case
	{
		const char* name;
		// Links made in the action map folder, link then target.
		std::vector<std::pair<std::string, std::string>> links;
		std::vector<std::string> skipped;
		// Whether window.amp under upstairs is expected to be registered after the load.
		bool upstairsTaken = true;
		// Real folders made under "many/", which comes before "upstairs" in name order.
		int manyFolders = 0;
	};
	const std::vector<Case> cases = {
		// One link beside the maps made the map names twice over, and the load failed.
		{ "a link to itself", { { "self", "." } }, { "Skipped action map folder '" + maps + "/self/': a link to '" + maps + "/', taken already" } },
		// Two made the walk branch twice at every level, for good.
		{ "two links to itself", { { "a", "." }, { "b", "." } },
			{ "Skipped action map folder '" + maps + "/a/': a link to '" + maps + "/', taken already",
				"Skipped action map folder '" + maps + "/b/': a link to '" + maps + "/', taken already" } },
		{ "links up and to a map", { { "up", ".." }, { "upstairs/again.amp", "../door.amp" } },
			{ "Skipped action map folder '" + maps + "/up/action_maps/': a link to '" + maps + "/', taken already",
				"Skipped action map '" + maps + "/upstairs/again.amp': a link to '" + maps + "/door.amp', taken already" } },
		// A tree wider than the count: the walk stops at it, and takes nothing after the
		// folder past it, upstairs included.
		{ "more folders than the count", {}, { qsprintf("and every folder and action map after it in name order: more than %d folders",
			FolderWalk::maxFolders) }, false, FolderWalk::maxFolders },
	};
	// One chapter object serves every case, loaded and unloaded once per case.
	Chapter* intro = Session::getChapter("intro");
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		// Each case starts from a fresh maps folder, so links and folders from the case before are
		// gone.
		std::filesystem::remove_all(this->folder + "/" + maps);
		this->writeFile(maps + "/door.amp", "x");
		this->writeFile(maps + "/upstairs/window.amp", "x");
		for (const auto& link : c.links)
		{
			// A link target is read relative to the folder holding the link, so "." is the maps
			// folder itself and ".." the chapter folder.
			ASSERT_EQ(symlink(link.second.c_str(), (this->folder + "/" + maps + "/" + link.first).c_str()), 0) << link.first;
		}
		for (int i = 0; i < c.manyFolders; ++i)
		{
			// Zero-padded names sort the same way as their numbers.
			std::filesystem::create_directories(this->folder + "/" + maps + "/many/" + qsprintf("f%04d", i));
		}
		// Each skip line must show up exactly once, so a link met along several paths is reported
		// only once.
		kelmtest::LogCapture log;
		// Links that are skipped are logged, not thrown, so the load still succeeds.
		ASSERT_NO_THROW(intro->load());
		for (const std::string& line : c.skipped)
		{
			EXPECT_EQ(log.count(line), 1) << line;
		}
		EXPECT_EQ(intro->getActionMap("door")->name, "door");
		if (c.upstairsTaken)
		{
			EXPECT_EQ(intro->getActionMap("window")->name, "window");
		}
		else
		{
			EXPECT_THROW(intro->getActionMap("window"), tovanui::_ResourceNotExistsException);
		}
		// again.amp exists only as a link to door.amp in one case and never becomes a map of its
		// own.
		EXPECT_THROW(intro->getActionMap("again"), tovanui::_ResourceNotExistsException);
		intro->unload();
	}

	// A link out of the game to a tree of the test's own that links back to the folder above
	// it, as /proc does to the whole machine through its processes' roots: the way back is
	// taken once, and the walk ends at the folder count, the game's maps registered once.
	std::filesystem::remove_all(this->folder + "/" + maps);
	this->writeFile(maps + "/door.amp", "x");
	this->writeFile(maps + "/upstairs/window.amp", "x");
	const std::string beyond = this->folder + "/beyond";
	std::filesystem::remove_all(beyond);
	// One folder more than the count, under wide, so this tree alone is more than the walk takes.
	for (int i = 0; i <= FolderWalk::maxFolders; ++i)
	{
		std::filesystem::create_directories(beyond + "/wide/" + qsprintf("f%04d", i));
	}
	// From beyond, ".." is the fixture's folder, so beyond/back/data/chapters/intro/action_maps
	// reaches the maps folder again.
	ASSERT_EQ(symlink("..", (beyond + "/back").c_str()), 0);
	ASSERT_EQ(symlink(beyond.c_str(), (this->folder + "/" + maps + "/beyond").c_str()), 0);
	kelmtest::LogCapture log;
	ASSERT_NO_THROW(intro->load());
	EXPECT_EQ(log.count("Skipped action map folder '" + maps + "/beyond/back/data/chapters/intro/action_maps/': a link to '" + maps + "/', taken already"), 1);
	EXPECT_EQ(log.count(qsprintf("and every folder and action map after it in name order: more than %d folders", FolderWalk::maxFolders)), 1);
	EXPECT_EQ(intro->getActionMap("door")->name, "door");
	// "beyond" comes before "upstairs" in name order, so the count is used up inside beyond/wide
	// before upstairs is reached.
	EXPECT_THROW(intro->getActionMap("window"), tovanui::_ResourceNotExistsException);
	intro->unload();
}

TEST_F(GameTest, ManualScenesAreRegisteredOnce)
{
	Chapter* intro = Session::getChapter("intro");
	intro->load();
	// A scene made in code with an empty file name, added to the loaded chapter by hand.
	Scene* landing = new Scene(intro, "landing", "");
	intro->registerManualScene(landing);
	EXPECT_EQ(intro->getScene("landing"), landing);
	// The twin is on the stack; it is refused for its name, so the chapter keeps no pointer to it.
	Scene twin(intro, "landing", "");
	try
	{
		intro->registerManualScene(&twin);
		FAIL();
	}
	catch (const quarn::exception& e)
	{
		EXPECT_NE(e.getMessage().find("Unable to register manual scene 'landing' in dataset 'intro', scene already exists."), std::string::npos);
	}
	// Unregistering hands the same pointer back, and the test deletes it itself; the name is then
	// unknown and a second call throws.
	EXPECT_EQ(intro->unregisterManualScene("landing"), landing);
	delete landing;
	EXPECT_THROW(intro->unregisterManualScene("landing"), quarn::exception);
}

TEST_F(GameTest, ChapterNamesThatWouldReplaceScriptTablesAreRefused)
{
	struct Case
	{
		const char* name;
		const char* reason;
	};
	// The first three names clash with tables the scripts already have as globals; the last three
	// cannot be script names: a leading digit, a dash and a keyword.
	const Case cases[] = {
		{ "os", "'os' is already a global script name" },
		{ "string", "'string' is already a global script name" },
		{ "note", "'note' is already a global script name" },
		{ "9lives", "'9lives' is not a script name" },
		{ "two-words", "'two-words' is not a script name" },
		{ "end", "'end' is not a script name" },
	};
	for (const Case& c : cases)
	{
		std::string name = c.name;
		// A minimal chapter folder with a data file and one scene, so the refusal comes from the
		// name alone.
		this->writeFile("data/chapters/" + name + "/" + name + ".datadef", "<Dataset/>");
		this->writeFile("data/chapters/" + name + "/scenes/hall.scene", "");
		try
		{
			Session::getChapter(c.name);
			ADD_FAILURE() << c.name << " was accepted";
		}
		catch (const quarn::exception& e)
		{
			EXPECT_NE(e.getMessage().find(c.reason), std::string::npos) << e.getMessage();
		}
		// Switching to a scene of the refused chapter fails too, so nothing made under that name
		// is reachable.
		EXPECT_THROW(Session::switchScene(name + ".hall", "", 0.0f, ""), quarn::exception) << c.name;
	}
	EXPECT_EQ(this->global("type(os.time)"), "function") << "the os table is untouched";
}

// Reads argument 1 as a chapter name, looks the chapter up and pushes its name back; returning 1
// gives the script one result.
static int chapterNameFunction(lua_State* L)
{
	Chapter* chapter = LuaInterface::getChapter(L, LuaInterface::toString(L, 1));
	LuaInterface::pushString(L, chapter->getName());
	return 1;
}

TEST_F(GameTest, ScriptBindingsFindChaptersByName)
{
	// Registered under a dotted name, so scripts call it as test.chapterName.
	LuaInterface::registerFunction(LuaInterface::luaState, &chapterNameFunction, "test.chapterName");
	// Makes sure forest exists as a chapter before the script asks for it.
	Session::getChapter("forest");
	EXPECT_EQ(this->global("test.chapterName('forest')"), "forest");
	EXPECT_EQ(this->global("test.chapterName('ui')"), "ui");

	// A plain dataset, not a chapter, with a name the lookup finds, so the cast to Chapter fails.
	new tovanui::Dataset("data/other.dts", "other");
	// Returns the script error's message, or an empty string when the code runs without error,
	// which then fails the find.
	auto errorOf = [](const char* code) {
		try
		{
			LuaInterface::execute(LuaInterface::luaState, code);
		}
		catch (const _LuaError& e)
		{
			return std::string(e.getMessage());
		}
		return std::string();
	};
	EXPECT_NE(errorOf("test.chapterName('other')").find("Dataset 'other' found, but it's not a Chapter class, dynamic cast failed."), std::string::npos);
	// An unknown name is reported with the name in the message.
	EXPECT_NE(errorOf("test.chapterName('nothing')").find("nothing"), std::string::npos);
}
