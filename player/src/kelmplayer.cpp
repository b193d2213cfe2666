#include "kelmplayer/kelmplayer.h"

#include <cstdlib>

#include <pellar/Library.h>
#include <quarn/qlog.h>
#include <tovan/SystemInfo.h>
#include <tovanui/tovanuiMain.h>

#include "GameHooks.h"
#include "KelmPlayerZentakPellarUI.h"
#include "Scene.h"
#include "Session.h"
#include "SessionFatal.h"
#include "match3/Match3Scene.h"

namespace kelmplayer
{
	const qstr logTag = "kelmplayer";
	const qstr instanceName = "KELM";
	void (*sessionStarted)() = nullptr;

	// Without a display no window and no box can show: the last lines of the terminal say so
	// and what to do, in place of the render system's failure.
	[[noreturn]] static void endWithoutDisplay()
	{
		const char* display = std::getenv("DISPLAY");
		qstr why = (display == nullptr || *display == '\0' ? qstr("DISPLAY is not set") :
			"the display '" + qstr(display) + "' (DISPLAY) cannot be opened");
		qlog::error(logTag, "No X display found: " + why + ".");
		qlog::error(logTag, "The game opens its window on an X display: start it from an X11 desktop (or a Wayland desktop "
			"with XWayland), or over ssh with X forwarding (ssh -X).");
		Session::endAfterFatalBox();
	}

	void init(const qarray<qstr>& args)
	{
		// A failure ends the process through the configuration's own error box.
		Session::loadConfig(true);
		if (!tovan::hasDisplay())
		{
			endWithoutDisplay();
		}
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
