#include "kelmplayer/kelmplayer.h"

#include <pellar/Library.h>
#include <quarn/qlog.h>
#include <tovanui/tovanuiMain.h>

#include "GameHooks.h"
#include "KelmPlayerZentakPellarUI.h"
#include "Scene.h"
#include "Session.h"
#include "match3/Match3Scene.h"

namespace kelmplayer
{
	const qstr logTag = "kelmplayer";
	const qstr instanceName = "KELM";
	void (*sessionStarted)() = nullptr;

	void init(const qarray<qstr>& args)
	{
		// A failure ends the process through the configuration's own error box.
		Session::loadConfig(true);
		Scene::factories["match3.scene"] = &Match3Scene::createInstance;
		Session::createGameUI = &createUI;
		qstr words;
		for (const qstr& arg : args)
		{
			words += (words.empty() ? "'" : " '") + arg + "'";
		}
		// Support reads the log: what the player was started with, as it arrived.
		qlog::write(logTag, "Configuration loaded; command line: " + words);
		Session::init();
		if (sessionStarted != nullptr)
		{
			sessionStarted();
		}
	}

	void destroy()
	{
		// An empty system path: the library never started.
		if (!pellar::getSystemPath().empty())
		{
			pellar::destroy();
		}
		Session::destroy();
	}

	UI* createUI()
	{
		// Before the interface chapter loads, so that its texts come in this localization.
		if (Session::cfg.hasKey("locale"))
		{
			tovanui::setLocalization(Session::cfg["locale"]);
		}
		return new KelmPlayerZentakPellarUI();
	}
}
