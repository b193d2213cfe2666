#include "PellarStart.h"

#include <pellar/MoreGamesScreen.h>
#include <quarn/exception.h>
#include <quarn/qlog.h>
#include <tovanui/Container.h>

#include "Session.h"
#include "kelmplayer/kelmplayer.h"
#include "ui/UI.h"

namespace kelmplayer
{
	qstr savedFirstScene;

	PellarStart::PellarStart(Chapter* chapter) : Scene(chapter, "PellarStart", "")
	{
	}

	qstr PellarStart::getScript()
	{
		// Guarded: a game whose scripts lack the scene table still gets its promotion.
		return "if scene and scene.setBackground then scene.setBackground('null') end";
	}

	void PellarStart::onActivate()
	{
		this->execute("if type(OnActivate) == 'function' then OnActivate() end", true);
		pellar::MoreGamesScreen* screen = nullptr;
		try
		{
			screen = pellar::createMoreGamesScreen(UI::instance != nullptr ? UI::instance->getRootObject() : nullptr);
		}
		catch (const quarn::exception& e)
		{
			// Broken promotion data must not keep the player from the game.
			qlog::error(logTag, "The more-games screen could not be created: " + e.getMessage());
		}
		if (screen != nullptr)
		{
			screen->setAppearSpeed(0.0f);
			pellar::showMoreGamesScreen();
			screen->setZOrder(0);
		}
	}

	void PellarStart::onUpdate(float)
	{
		if (savedFirstScene.empty() || (pellar::hasMoreGamesScreen() && pellar::isMoreGamesScreenShown()))
		{
			return;
		}
		qstr first = savedFirstScene;
		// Emptied first: the switch may unload this scene's chapter, and this scene with it.
		savedFirstScene = "";
		Session::cfg["scene"] = first;
		if (pellar::hasMoreGamesScreen())
		{
			pellar::destroyMoreGamesScreen();
		}
		try
		{
			Session::switchScene(first, "fade", 0.1f, "");
		}
		catch (const quarn::exception& e)
		{
			qlog::error(logTag, "Unable to switch to the first scene '" + first + "': " + e.getMessage());
		}
	}
}
