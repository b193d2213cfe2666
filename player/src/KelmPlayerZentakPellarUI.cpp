#include "KelmPlayerZentakPellarUI.h"

#include <pellar/Library.h>
#include <pellar/LuaFunctions.h>
#include <quarn/Resource.h>
#include <quarn/qlog.h>
#include <quarn/qrdir.h>

#include "Chapter.h"
#include "PellarStart.h"
#include "Session.h"
#include "kelmplayer/kelmplayer.h"
#include "lua/LuaInterface.h"

namespace kelmplayer
{
	namespace
	{
		const char* systemFolder = "data/pellar/system";
		const char* setsFolder = "data/pellar/games";
		const char* menuChapter = "data/chapters/menu/menu.datadef";

		// The landing page: the promotion start scene in the chapter "menu", named by the
		// configuration as the first scene while the real one waits.
		void setUpLandingPage()
		{
			if (!quarn::Resource::exists(menuChapter))
			{
				qlog::error(logTag, qstr("Landing page disabled, its chapter is missing: ") + menuChapter);
				return;
			}
			Chapter* chapter = new Chapter(menuChapter);
			chapter->registerManualScene(new PellarStart(chapter));
			savedFirstScene = Session::getCfg("scene");
			Session::cfg["scene"] = "menu.PellarStart";
		}
	}

	qstr findGamesPath()
	{
		qstr configured = Session::getCfg("pellar_games_path");
		if (!configured.empty())
		{
			return configured;
		}
		qarray<qstr> sets;
		for (const qstr& name : qrdir::directories(setsFolder))
		{
			// The names come from the data: each must stay one folder below.
			if (pellar::isPlainName(name))
			{
				sets << name;
			}
		}
		if (sets.size() == 1)
		{
			return qstr(setsFolder) + "/" + sets[0];
		}
		if (sets.contains("test"))
		{
			return qstr(setsFolder) + "/test";
		}
		return (sets.size() > 0 ? qstr(setsFolder) + "/" + sets[0] : qstr());
	}

	void KelmPlayerZentakPellarUI::init()
	{
		qstr gamesPath = findGamesPath();
		if (qrdir::exists(systemFolder, true))
		{
			if (!gamesPath.empty())
			{
				gamesPath += "/games";
			}
			// An unknown "pellar_id" raises out of here and ends the start-up with its error box.
			pellar::init(Session::getCfg("pellar_id"), systemFolder, gamesPath);
			pellar::registerLuaFunctions(LuaInterface::luaState);
		}
		else
		{
			qlog::write(logTag, "Unable to find pellar games path, disabling pellar features.");
		}
		if (Session::getCfg("landing_page") == "1" && !pellar::getSystemPath().empty())
		{
			setUpLandingPage();
		}
		UI::init();
	}
}
