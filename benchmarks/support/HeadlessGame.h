#pragma once
// The engine without a real device over a game folder, as far as a scene needs it: the GUI
// library over the given in-memory render system, the silent audio back-end, the
// interpreter, the "ui" chapter with the viewport, the immediate transition and a profile.
// Log lines pass only for the benchmark's tag. The folder is the resource folder while the
// game lives and is removed with it.

#include <filesystem>
#include <string>

#include <mirl/mirlMain.h>
#include <quarn/Resource.h>
#include <quarn/qlog.h>
#include <tovan/RenderSystem.h>
#include <tovan/Window.h>
#include <tovan/tovanMain.h>
#include <tovanui/Container.h>
#include <tovanui/tovanuiMain.h>

#include "Chapter.h"
#include "interface_stage.h"
#include "Profile.h"
#include "Session.h"
#include "VariableDictionary.h"
#include "lua/LuaInterface.h"
#include "objects/EngineObjects.h"
#include "transitions/Immediate.h"
#include "ui/UI.h"

namespace benchsupport
{
	template <class RenderSystemType>
	struct HeadlessGame
	{
		std::string folder;
		qstr oldCwd;
		tovan::Window* window;
		RenderSystemType renderSystem;
		UI* ui = nullptr;
		Chapter* uiChapter = nullptr;

		// The folder holds data/ui/ui.dts with a Container "root"; the window may be null.
		HeadlessGame(const std::string& folder, const char* logTag, tovan::Window* window = nullptr) : folder(folder), window(window)
		{
			if (qlog::tagFilter.size() == 0)
			{
				qlog::tagFilter.push_back(logTag);
			}
			this->oldCwd = quarn::Resource::getCwd();
			quarn::Resource::setCwd(this->folder);
			VariableDictionary::system() = VariableDictionary();
			for (const char* variable : { "active_scene", "prev_scene", "profile_name", "profile_dir" })
			{
				VariableDictionary::create(variable, "", true);
			}
			tovan::window = this->window;
			tovan::renderSystem = &this->renderSystem;
			this->renderSystem.create(tovan::RenderSystem::Options());
			if (tovan::textureExtensions.size() == 0)
			{
				tovan::textureExtensions.push_back(".png");
			}
			tovanui::init();
			mirl::init(mirl::NOAUDIO, nullptr, 0.01f, "");
			LuaInterface::init();
			this->ui = new UI();
			this->uiChapter = gamestage::loadInterface(this->ui);
			this->ui->loading = false;
			Session::transitions[""] = new Transitions::Immediate();
			Session::profile = new DummyProfile();
		}

		~HeadlessGame()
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
			Session::viewport = nullptr;
			// The interface's chapter goes with the UI, while the GUI library still stands.
			delete this->ui;
			tovanui::destroy();
			LuaInterface::destroy();
			mirl::destroy();
			this->renderSystem.destroy();
			tovan::renderSystem = nullptr;
			tovan::window = nullptr;
			VariableDictionary::system() = VariableDictionary();
			quarn::Resource::setCwd(this->oldCwd);
			std::filesystem::remove_all(this->folder);
		}

		HeadlessGame(const HeadlessGame&) = delete;
		HeadlessGame& operator=(const HeadlessGame&) = delete;
	};
}
