// Session start-up and shutdown: every library started in a fixed order with fixed settings,
// and stopped in another.
#include "Session.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <quarn/qlog.h>
#include <fenro/Renderer.h>
#include <fenro/fenro.h>
#include <fenrottf/fenrottf.h>
#include <mirl/AudioManager.h>
#include <mirl/Buffer.h>
#include <mirl/mirlMain.h>
#include <panelkit/panelkit.h>
#include <sorn/Library.h>
#include <tovan/RenderSystem.h>
#include <tovan/SystemInfo.h>
#include <tovan/Timer.h>
#include <tovan/Window.h>
#include <tovan/tovanMain.h>
#include <tovanparticle/tovanparticleMain.h>
#include <tovanui/tovanuiMain.h>
#include <tovanuiparticle/tovanuiparticleMain.h>
#include <tovanvideo/tovanvideoMain.h>
#include <vardis/Library.h>

#include "AchievementDelegate.h"
#include "GameHooks.h"
#include "KelmTovanEventDelegate.h"
#include "Profile.h"
#include "Scene.h"
#include "SessionFatal.h"
#include "VariableDictionary.h"
#include "lua/LuaInterface.h"
#include "objects/EngineObjects.h"
#include "transitions/Fade.h"
#include "transitions/Immediate.h"
#include "ui/UI.h"

namespace
{
	qstr formatOsVersion(float version)
	{
		// Example: 10.0 prints "10.0" and passes. 6.25 prints as one decimal, misses by 0.05,
		// which is at least 0.009, so it is printed as "6.25" and the last digit is split off.
		qstr text = qsprintf("%.1f", version);
		if (std::abs(text.toFloat() - version) >= 0.009f)
		{
			// 6.25 is version 6.2.5.
			text = qsprintf("%.2f", version);
			text = text.substr(0, text.size() - 1) + "." + text.substr(text.size() - 1);
		}
		return text;
	}

	// The display went away: nothing more can be shown, and what a close keeps is kept.
	void endForLostDisplay()
	{
		Session::endKeepingProgress(1);
	}

	// The order matters: the window needs the render system, the GUI needs Lua and the renderer,
	// object factories need the GUI, and audio needs the window's native handle.
	void startLibraries()
	{
		// rand is seeded from steady-clock milliseconds.
		srand((unsigned int)std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
		EngineObjectFactories::registerViewport();
		qstr userFolder = Session::getUserFolder();
		qlog::writef("kelm", "Initializing KELM (v%s, %s)", Session::getVersion().c_str(), LuaInterface::getVersion().c_str());

		bool fullscreen = Session::getCfg("fullscreen").toBool();
		float width = 0.0f;
		float height = 0.0f;
		// A width of "0" means the size comes from the display: full resolution for fullscreen,
		// two thirds in a window, for example 1920x1080 becomes 1280x720. If the texts do not
		// parse, the size stays 0.
		if (Session::getCfg("width") != "0")
		{
			sscanf(Session::getCfg("width").c_str(), "%f", &width);
			sscanf(Session::getCfg("height").c_str(), "%f", &height);
		}
		else
		{
			vekta::Vector2 display = tovan::getSystemInfo().displayResolution;
			float factor = (fullscreen ? 1.0f : 0.6666667f);
			width = display.x * factor;
			height = display.y * factor;
		}

		vardis::platformInit();
		tovan::init();
		// The display-lost handler is installed before any window or device is created, so a loss
		// during start-up also ends through it.
		tovan::setDisplayLostHandler(&endForLostDisplay);
		tovan::createRenderSystem();
		tovan::createWindow();
		tovan::logActiveSystems();
		tovan::renderSystem->create(tovan::RenderSystem::Options());

		tovan::Window::Options options;
		options.resizable = (Session::getCfg("resizable_window") == "1");
		options.fpsCounter = (Session::getCfg("developer_mode") == "1");
		// Alt+Enter switches between full screen and a window when the game asks for it.
		options.hotkeyFullscreen = (Session::getCfg("fullscreen_hotkey") == "1");
		// Each config key starting with "tovan." is passed to the window with its prefix stripped,
		// for example "tovan.x" sets "x", before the window is created.
		for (const auto& entry : Session::cfg)
		{
			if (entry.first.startsWith("tovan."))
			{
				qstr name = entry.first.substr(6);
				qlog::writef("kelm", "Setting tovan window param %s = %s", name.c_str(), entry.second.c_str());
				tovan::window->setParam(name, entry.second);
			}
		}
		tovan::window->create((int)width, (int)height, fullscreen, Session::cfg["display_title"], options);
		// Closed (or signalled) while the window system held the window back: the start ends as a
		// close ends it, now rather than after the load. Nothing of the game is there to keep yet.
		if (tovan::window->isCloseWaiting())
		{
			qlog::write("kelm", "Asked to close before the game started.");
			// Code 0 here because a close, not a failure, ended the start.
			Session::endKeepingProgress(0);
		}
		tovan::renderSystem->assignWindow(tovan::window);
		tovan::window->setCursorVisible(false);
		// All five window delegates point to the same event delegate, assigned only after the
		// window exists.
		tovan::window->mouseDelegate = &Session::eventDelegate;
		tovan::window->keyboardDelegate = &Session::eventDelegate;
		tovan::window->touchDelegate = &Session::eventDelegate;
		tovan::window->systemDelegate = &Session::eventDelegate;
		tovan::window->updateDelegate = &Session::eventDelegate;

		tovan::SystemInfo info = tovan::getSystemInfo();
		int memory = info.ram;
		qlog::write("kelm", "Starting project '" + Session::getCfg("title") + "'");
		qstr locale = info.locale + (info.localeVariant.empty() ? qstr() : "-" + info.localeVariant);
		qlog::write("kelm", qsprintf("\nSystem Info:\n------------\nname: %s (OS version: %s)\ncpuArch: %s (%d bit)\ncpuCores: %d\nram: %d\n"
			"maxTextureSize: %d\ndisplayResolution: %d, %d\ndisplayDpi: %.1f\nlocale: %s\n------------",
			info.name.c_str(), formatOsVersion(info.osVersion).c_str(), info.cpuArch.c_str(), info.architectureBits, info.cpuCores, memory,
			tovan::renderSystem->getCaps().maxTextureSize, (int)info.displayResolution.x, (int)info.displayResolution.y,
			info.displayDpi, locale.c_str()));

		LuaInterface::init();
		Session::createSystemVariables();
		fenro::init();
		// Below 512 of reported RAM the renderer cache gets 100, below 1024 it gets 200, and
		// otherwise 1000; the same 512 limit picks 10 or 60 seconds before idle textures unload.
		fenro::renderer->setCacheMaxSize(memory < 512 ? 100 : (memory < 1024 ? 200 : 1000));
		fenrottf::init();
		tovanui::init();
		tovanui::setLimitCursorToViewport(false);
		tovanui::setTextureIdleUnloadTime(memory < 512 ? 10.0f : 60.0f);
		tovanui::setDefaultManagedTextures(true);
		tovanui::setDefaultTextureLoadMode(tovan::Texture::ON_DEMAND);
		// At least 2 is passed, even on a single-core system.
		tovanvideo::init(std::max(2, info.cpuCores));

		EngineObjectFactories::registerObjects();

		// An empty value keeps the libraries' default extension list.
		if (!Session::cfg["texture_extensions"].empty())
		{
			Session::setTextureExtensions(Session::cfg["texture_extensions"]);
		}
		panelkit::init();
		tovanparticle::init();
		tovanuiparticle::init();
		sorn::init();
		Session::initAchievements(userFolder);

		// audio_mute "1" selects no audio. After that, "fx" is a managed category and the other
		// four are streamed, and volumes are applied only once all of them exist.
		mirl::init(Session::cfg["audio_mute"] == "1" ? mirl::NOAUDIO : mirl::DIRECTSOUND, tovan::window->getNativeHandle(), 0.01f, "");
		mirl::manager->createCategory("fx", mirl::MANAGED, 0);
		for (const char* name : { "fx_streamed", "music", "ambient", "voice" })
		{
			mirl::manager->createCategory(name, mirl::STREAMED, 0);
		}
		Session::applyVolumes();

		// The empty name maps to an immediate switch, so switchScene with no transition name still
		// finds one. "zoom" and "crossfade" are both Fade instances.
		Session::transitions[""] = new Transitions::Immediate();
		Session::transitions["none"] = new Transitions::Immediate();
		Session::transitions["fade"] = new Transitions::Fade();
		Session::transitions["zoom"] = new Transitions::Fade();
		Session::transitions["crossfade"] = new Transitions::Fade();
		Session::cfg["screenshot"] = "0";

		// A profile exists from here on, so the autosave in update can reach it.
		Session::profile = new DummyProfile();
		Session::profile->load();

		// A game can supply its own UI through the hook; without the hook, or when it returns
		// null, the default UI is used.
		UI* ui = (Session::createGameUI != nullptr ? Session::createGameUI() : nullptr);
		if (ui == nullptr)
		{
			ui = new UI();
		}
		ui->init();
	}
}

namespace Session
{
	void createSystemVariables()
	{
		// The variables start empty and are created after Lua starts, as startLibraries calls this
		// after LuaInterface::init.
		for (const char* name : { "items", "active_scene", "prev_scene", "profile_name", "profile_dir" })
		{
			VariableDictionary::create(name, "");
		}
	}

	void init()
	{
		try
		{
			startLibraries();
		}
		catch (const quarn::exception& e)
		{
			// A window another program destroyed fails what needs it (the graphics device): no
			// fault of the game to report in a box, but the start's end, as a close ends it.
			if (UI::windowGone())
			{
				qlog::warn("kelm", "The start-up stopped without its window: " + e.getMessage());
				endKeepingProgress(0);
			}
			reportException(e);
		}
	}

	void endKeepingProgress(int code)
	{
		// The progress is saved first, then vardis is shut down only when achievements were
		// started, and then the process exits without running destructors.
		UI::saveProfile();
		if (achievementDelegate != nullptr)
		{
			// Its manager saves as it goes.
			vardis::destroy();
		}
		exitWithLog(code);
	}

	void destroy()
	{
		if (activeScene != nullptr)
		{
			// The order matters: the scene is deactivated first, then dialogs and transitions are
			// cleared, and the profile is saved while the UI still exists. The achievement
			// delegate is deleted before vardis is destroyed, and the log is finalized last.
			activeScene->deactivate(false);
		}
		DialogManager::clearItems();
		// The transitions are deleted, but their map entries stay, holding null.
		for (auto& entry : transitions)
		{
			delete entry.second;
			entry.second = nullptr;
		}
		activeTransition = nullptr;
		LoopSound::destroyAll();
		// Every ordinary quit keeps the player's progress, before the interface goes.
		UI::saveProfile();
		delete UI::instance;
		viewport = nullptr;
		tovanvideo::destroy();
		if (achievementDelegate != nullptr)
		{
			delete achievementDelegate;
			achievementDelegate = nullptr;
			vardis::destroy();
		}
		sorn::destroy();
		tovanuiparticle::destroy();
		tovanparticle::destroy();
		tovanui::destroy();
		fenrottf::destroy();
		fenro::destroy();
		tovan::destroy();
		mirl::destroy();
		LuaInterface::destroy();
		qlog::write("kelm", "KELM destroyed");
		qlog::finalize();
	}
}
