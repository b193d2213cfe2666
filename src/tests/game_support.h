/*
 * Builds and tears down the whole engine for scene-level tests and gives them helpers that drive
 * it. SetUp copies the test game into a fresh folder and points the resource root, XDG_DATA_HOME
 * and USER at it. It then resets the session configuration and system variables, brings up the
 * render, GUI, font, audio and script libraries, and loads the interface chapter. TearDown clears
 * the session globals and stops the libraries, restoring the working directory and environment
 * last. Tests observe the engine through one shared journal that the recording UI, the event
 * listener and the script's note function all append to.
 */
#pragma once
// Fixture of the chapter, scene, switch and profile tests: a copy of the small test game
// (data/scenes/game with its pictures, and a sound made here) as the resource folder, the
// GUI library over a memory render system, the silent audio back-end, the interpreter with
// a native note(text) that writes into the journal, the "ui" chapter with the viewport, the
// transitions, and a user-interface object that writes each handler call into the journal.

#include <filesystem>
#include <string>
#include <vector>

#include <fenro/fenro.h>
#include <fenrottf/fenrottf.h>
#include <gtest/gtest.h>
#include <mirl/mirlMain.h>
#include <quarn/File.h>
#include <quarn/Resource.h>
#include <quarn/exception.h>
#include <quarn/qdir.h>
#include <quarn/qlog.h>
#include <tovan/RenderSystem.h>
#include <tovan/Window.h>
#include <tovan/tovanMain.h>
#include <tovanui/Container.h>
#include <tovanui/tovanuiMain.h>
#include <vardis/Library.h>

#include "AchievementDelegate.h"
#include "Chapter.h"
#include "MemoryTexture.h"
#include "NullRenderSystem.h"
#include "PlainWindow.h"
#include "Profile.h"
#include "Scene.h"
#include "Session.h"
#include "TestFiles.h"
#include "TransitionManager.h"
#include "VariableDictionary.h"
#include "interface_stage.h"
#include "lua/LuaInterface.h"
#include "objects/EngineObjects.h"
#include "transitions/Fade.h"
#include "transitions/Immediate.h"
#include "ui/UI.h"

namespace gametest
{
	// Handler calls, script notes and GUI events, in the order they happened.
	inline std::vector<std::string>& journal()
	{
		// A function-local static inside an inline function, so every test file that includes this
		// header appends to the same vector; SetUp clears it at the start of each test.
		static std::vector<std::string> lines;
		return lines;
	}

	using Window = kelmtest::PlainWindow;

	// Counts presented frames and hands out MemoryTexture objects, so textures can be created
	// without a graphics device.
	class RenderSystem : public NullRenderSystem
	{
	public:
		RenderSystem() : NullRenderSystem("Memory") { }
		void presentFrame() override
		{
			++this->presented;
			NullRenderSystem::presentFrame();
		}
		// Frames presented so far.
		int presented = 0;
		tovan::Texture* _deviceCreateTexture(bool fromResource) override { return new kelmtest::MemoryTexture(fromResource); }
		void _setupCaps() override
		{
			// Fixed capabilities, so texture handling in the tests does not depend on a real
			// device.
			this->caps.maxTextureSize = 4096;
			this->caps.npotTextures = true;
		}
	};

	// Each hook writes a "ui:"-prefixed line. The four loading hooks also call UI's own
	// implementation so loading state still changes; every other hook only records.
	class RecordingUI : public UI
	{
	public:
		void note(const std::string& text) { journal().push_back("ui:" + text); }

		bool isDebugModeEnabled() override { return this->debug; }
		void onBeginInGameLoading(const qstr& from, const qstr& to, const qstr& effect) override
		{
			this->note("onBeginInGameLoading(" + from + "," + to + "," + effect + ")");
			UI::onBeginInGameLoading(from, to, effect);
		}
		void onFinishInGameLoading() override
		{
			this->note("onFinishInGameLoading");
			UI::onFinishInGameLoading();
		}
		void onBeginLoading(const qstr& name) override
		{
			this->note("onBeginLoading(" + name + ")");
			UI::onBeginLoading(name);
		}
		void onFinishLoading(const qstr& name) override
		{
			this->note("onFinishLoading(" + name + ")");
			UI::onFinishLoading(name);
		}
		// Does not defer to UI: the hook returns whatever the test stored in redirect, which is
		// empty unless set.
		qstr onSceneChanging(const qstr& target) override
		{
			this->note("onSceneChanging(" + target + ")");
			return this->redirect;
		}
		void onSceneTransitionBegan(const qstr& target, const qstr& effect, float) override { this->note("onSceneTransitionBegan(" + target + "," + effect + ")"); }
		void onSceneTransitionEnded() override { this->note("onSceneTransitionEnded"); }
		void onChapterLoaded(Chapter* chapter) override { this->note("onChapterLoaded(" + chapter->getName() + ")"); }
		void onSceneActivating() override { this->note("onSceneActivating"); }
		void onSceneActivated() override { this->note("onSceneActivated"); }
		void onSceneChanged() override { this->note("onSceneChanged"); }
		void onSceneResetting() override { this->note("onSceneResetting"); }
		void onSceneReset() override { this->note("onSceneReset"); }
		void onGamePaused() override { this->note("onGamePaused"); }
		void onGameUnpaused() override { this->note("onGameUnpaused"); }
		// %g keeps the number short, e.g. 0.5 as "0.5" and 1 as "1", so journal lines compare as
		// plain strings.
		void onAchievementProgressChanged(const qstr& name, float value) override { this->note("progress(" + name + "," + qsprintf("%g", value) + ")"); }
		void onAchievementUnlocked(const qstr& name) override { this->note("unlocked(" + name + ")"); }

		qstr redirect;
		bool debug = false;
	};

	// Writes the GUI events the scene switch sends.
	class EventListener : public tovanui::Object
	{
	public:
		EventListener() : tovanui::Object("event_listener") { }
		// Only the two scene-switch events are recorded, but every event still reaches the base
		// handler.
		void notifyEvent(const qstr& type, tovanui::EventArgs* args) override
		{
			if (type == "SceneChanging" || type == "SceneChanged")
			{
				journal().push_back("event:" + type);
			}
			tovanui::Object::notifyEvent(type, args);
		}
	};

	// Native Lua function: reads argument 1 as text, appends "lua:" plus that text, and returns 0
	// results to the script.
	inline int noteFunction(lua_State* L)
	{
		journal().push_back("lua:" + LuaInterface::toString(L, 1));
		return 0;
	}
}

class GameTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Cleared first so lines left over from an earlier test cannot satisfy this one's
		// expectations.
		gametest::journal().clear();
		this->folder = kelmtest::testFolder("game");
		std::filesystem::copy(std::string(KELM_TEST_DATA) + "/scenes/game", this->folder, std::filesystem::copy_options::recursive);
		// The sound is written into the copy, after the recursive copy has created the folder
		// tree.
		this->writeSound("data/chapters/intro/audio/fx/click.wav");
		// Kept so that TearDown can put the resource root back.
		this->oldCwd = quarn::Resource::getCwd();
		quarn::Resource::setCwd(this->folder);
		// saveEnvironment records the previous value before overriding it, so TearDown can restore
		// it exactly.
		this->saveEnvironment("XDG_DATA_HOME", this->folder + "/home");
		this->saveEnvironment("USER", "tester");
		Session::cfg.clear();
		Session::cfg["title"] = "Kelm Test";
		Session::userFolder = "";

		// A fresh dictionary, then the four session names recreated with empty values, so no value
		// carries over from another test.
		VariableDictionary::system() = VariableDictionary();
		for (const char* name : { "active_scene", "prev_scene", "profile_name", "profile_dir" })
		{
			VariableDictionary::create(name, "", true);
		}

		// The globals point at fixture members, so TearDown must null them before the fixture
		// itself is destroyed.
		tovan::window = &this->window;
		tovan::renderSystem = &this->renderSystem;
		this->renderSystem.create(tovan::RenderSystem::Options());
		// The extension list survives between tests, so ".png" is added only when the list is
		// empty; this avoids duplicates.
		if (tovan::textureExtensions.size() == 0)
		{
			tovan::textureExtensions.push_back(".png");
		}
		tovanui::init();
		fenro::init();
		fenrottf::init();
		mirl::init(mirl::NOAUDIO, nullptr, 0.01f, "");
		LuaInterface::init();
		// Registered after LuaInterface::init, since the state it registers into is created there.
		LuaInterface::registerFunction(LuaInterface::luaState, &gametest::noteFunction, "note");

		// The UI object exists before loadInterface, which receives it. The listener is registered
		// with the chapter and placed under the UI root so that scene events reach it.
		this->ui = new gametest::RecordingUI();
		this->uiChapter = gamestage::loadInterface(this->ui);
		gametest::EventListener* listener = new gametest::EventListener();
		this->uiChapter->registerObjects(listener);
		this->ui->root->addChild(listener);
		// Cleared so that switchTo's loop does not wait on a loading flag no step has set.
		this->ui->loading = false;

		// Transitions are looked up by name; "" and "none" both map to an immediate switch. Each
		// entry is a separate allocation that TearDown deletes.
		Session::transitions[""] = new Transitions::Immediate();
		Session::transitions["none"] = new Transitions::Immediate();
		Session::transitions["fade"] = new Transitions::Fade();
		Session::profile = new DummyProfile();
	}

	void TearDown() override
	{
		delete Session::profile;
		Session::profile = nullptr;
		for (const auto& entry : Session::transitions)
		{
			delete entry.second;
		}
		Session::transitions.clear();
		Session::activeTransition = nullptr;
		Session::activeScene = nullptr;
		Session::previousScene = nullptr;
		Session::queuedCalls.clear();
		Session::paused = false;
		Session::sceneLocked = false;
		Session::secondAccumulator = 0.0f;
		Session::autosaveCounter = 0;
		Session::viewport = nullptr;
		// The variable manager is destroyed only if some test created it.
		if (vardis::manager != nullptr)
		{
			vardis::destroy();
		}
		delete Session::achievementDelegate;
		Session::achievementDelegate = nullptr;
		// The user-interface object owns its chapter: it goes before the GUI library stops.
		delete this->ui;
		tovanui::destroy();
		LuaInterface::destroy();
		fenrottf::destroy();
		fenro::destroy();
		mirl::destroy();
		this->renderSystem.destroy();
		tovan::renderSystem = nullptr;
		tovan::window = nullptr;
		VariableDictionary::system() = VariableDictionary();
		qlog::finalize();
		Session::cfg.clear();
		Session::userFolder = "";
		Session::reportKept(Session::SETTINGS | Session::PROGRESS);
		quarn::Resource::setCwd(this->oldCwd);
		// Walks the saved entries backwards, so a variable saved twice ends up with its first,
		// original value.
		for (auto it = this->environment.rbegin(); it != this->environment.rend(); ++it)
		{
			// The flag says whether the variable existed before; a variable that did not exist is
			// removed rather than set to "".
			if (it->second.first)
			{
				setenv(it->first.c_str(), it->second.second.c_str(), 1);
			}
			else
			{
				unsetenv(it->first.c_str());
			}
		}
	}

	// One frame as the user-interface object runs it: the datasets, the session, then the
	// loading step.
	void frame(float seconds = 0.1f)
	{
		// The same order as a real frame; the loading step comes last so it sees the session state
		// after this frame's update.
		tovanui::update(seconds);
		Session::update(seconds);
		UI::instance->updateInGameLoading(seconds);
	}

	// A switch as scripts request it, followed by frames until no transition runs.
	void switchTo(const std::string& name, const std::string& transition = "", float seconds = 0.0f)
	{
		// Capped at 100 frames of 0.1 s, so a transition that never ends cannot hang the test. An
		// immediate switch that leaves no transition and no loading runs no frames at all.
		Session::switchScene(name, transition, seconds, "");
		for (int i = 0; i < 100 && (Session::activeTransition != nullptr || UI::instance->loading); ++i)
		{
			this->frame();
		}
	}

	// The error the code raises, "" when it runs through.
	std::string run(const std::string& code) const
	{
		// Only quarn exceptions are turned into text; any other exception reaches the test.
		try
		{
			LuaInterface::execute(LuaInterface::luaState, code);
		}
		catch (const quarn::exception& e)
		{
			return e.getMessage();
		}
		return "";
	}

	std::string global(const std::string& expression) const
	{
		qarray<qstr> results;
		// The expression is turned into a return statement. Only the first result is kept, and ""
		// is returned when there is none.
		LuaInterface::evaluate(LuaInterface::luaState, "return " + expression, "", results);
		return results.empty() ? "" : std::string(results[0]);
	}

	std::string active() const
	{
		return Session::activeScene != nullptr ? std::string(Session::activeScene->getFullName()) : "";
	}

	// nullptr when no dataset has that name or the dataset is not a Chapter.
	Chapter* chapter(const std::string& name) const { return dynamic_cast<Chapter*>(tovanui::getDatasetByName(name)); }

	void writeFile(const std::string& name, const std::string& bytes) const
	{
		// The name is relative to the test folder and uses '/'. Its parent folders are created
		// before the atomic write.
		std::string path = this->folder + "/" + name;
		qdir::create(path.substr(0, path.rfind('/')));
		ASSERT_TRUE(quarn::File::writeAtomically(path, bytes.data(), bytes.size()));
	}

	void writeSound(const std::string& name) const
	{
		// A RIFF WAVE header with no samples.
		const unsigned char header[44] = { 'R', 'I', 'F', 'F', 36, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0, 0x44, 0xAC, 0, 0,
			0x88, 0x58, 1, 0, 2, 0, 16, 0, 'd', 'a', 't', 'a', 0, 0, 0, 0 };
		// Built with an explicit size so the embedded zero bytes are kept rather than ending the
		// string.
		this->writeFile(name, std::string((const char*)header, sizeof(header)));
	}

	std::string folder;
	gametest::Window window;
	gametest::RenderSystem renderSystem;
	gametest::RecordingUI* ui = nullptr;
	Chapter* uiChapter = nullptr;

private:
	// Each entry stores whether the variable was set and its old text; a missing variable is
	// stored as "".
	void saveEnvironment(const std::string& name, const std::string& value)
	{
		const char* old = getenv(name.c_str());
		this->environment.emplace_back(name, std::make_pair(old != nullptr, std::string(old != nullptr ? old : "")));
		setenv(name.c_str(), value.c_str(), 1);
	}

	qstr oldCwd;
	std::vector<std::pair<std::string, std::pair<bool, std::string>>> environment;
};
