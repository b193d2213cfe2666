#pragma once
// The one more-games screen's state, shared by the screen object and the functions that
// build, show and destroy it.

#include <quarn/qarray.h>

namespace tovanui
{
	class Container;
	class Dataset;
}

namespace pellar
{
	class MoreGamesScreen;

	struct ScreenState
	{
		MoreGamesScreen* screen = nullptr;
		tovanui::Container* container = nullptr;
		tovanui::Dataset* dataset = nullptr;
		qarray<tovanui::Dataset*> gameDatasets;
	};

	ScreenState& screenState();
	// Takes the screen dataset's root off the screen, so that neither deletes it twice.
	void detachContent();
	// Deletes the screen dataset, then every game dataset (their images go last).
	void deleteDatasets();
}
