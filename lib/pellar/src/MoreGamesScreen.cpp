/*
 * Implements the screen object: a GUI object with one more property, "appear_speed", which the
 * show and hide functions read as the slide speed. Its destructor ties into the shared
 * ScreenState. Only the screen the state records lets go of the screen dataset's root and deletes
 * the datasets, so deleting that screen from anywhere clears the library's record of it.
 * clearChildUnderCursor also passes on to every dataset loaded for the screen.
 */
#include "pellar/MoreGamesScreen.h"

#include <cmath>
#include <cstdio>

#include <quarn/qlog.h>
#include <tovanui/Dataset.h>

#include "ScreenState.h"
#include "pellar/Library.h"

namespace pellar
{
	const qstr MoreGamesScreen::className = "pellar.MoreGamesScreen";

	MoreGamesScreen::MoreGamesScreen(const qstr& name, float appearSpeed) : tovanui::Object(name), appearSpeed(appearSpeed)
	{
	}

	MoreGamesScreen::~MoreGamesScreen()
	{
		ScreenState& state = screenState();
		// A screen the state does not record leaves the state and the datasets alone.
		if (state.screen != this)
		{
			return;
		}
		// The root is removed before the datasets are deleted, so the screen never keeps a child
		// its dataset has freed; the container is only forgotten here, not deleted.
		detachContent();
		state.screen = nullptr;
		state.container = nullptr;
		deleteDatasets();
	}

	tovanui::Object* MoreGamesScreen::clone()
	{
		qlog::error(logTag, className + " cannot be cloned, it is a singleton!");
		return nullptr;
	}

	void MoreGamesScreen::notifyEvent(const qstr&, tovanui::EventArgs*)
	{
	}

	qstr MoreGamesScreen::getClassName() const
	{
		return className;
	}

	qarray<tovanui::PropertyDescription> MoreGamesScreen::getPropertyDescriptions() const
	{
		// Built once on the first call and then shared by every instance.
		static qarray<tovanui::PropertyDescription> descriptions;
		if (descriptions.size() == 0)
		{
			descriptions = tovanui::Object::getPropertyDescriptions();
			descriptions << tovanui::PropertyDescription("appear_speed", tovanui::PropertyDescription::FLOAT);
		}
		return descriptions;
	}

	qstr MoreGamesScreen::getProperty(const qstr& name)
	{
		if (name == "appear_speed")
		{
			// Six decimals: a speed of 3 reads back as "3.000000".
			return qsprintf("%f", this->appearSpeed);
		}
		return tovanui::Object::getProperty(name);
	}

	bool MoreGamesScreen::setProperty(const qstr& name, const qstr& value)
	{
		if (name == "appear_speed")
		{
			float speed = 0.0f;
			// A speed that is no number would give the slide no end.
			if (sscanf(value.c_str(), "%f", &speed) == 1 && std::isfinite(speed))
			{
				this->appearSpeed = speed;
			}
			return true;
		}
		return tovanui::Object::setProperty(name, value);
	}

	void MoreGamesScreen::clearChildUnderCursor()
	{
		tovanui::Object::clearChildUnderCursor();
		ScreenState& state = screenState();
		if (state.dataset != nullptr)
		{
			state.dataset->clearChildUnderCursor();
		}
		for (tovanui::Dataset* dataset : state.gameDatasets)
		{
			dataset->clearChildUnderCursor();
		}
	}
}
