// Stand-in of the session's pause and transition state for the message boxes until the
// session frame is built: a pause flag of its own, and no transition or loading screen.
#include "ui/UIMessageBoxManager.h"

static bool standInPaused = false;

bool UIMessageBoxManager::isGamePaused()
{
	return standInPaused;
}

void UIMessageBoxManager::setGamePaused(bool value)
{
	standInPaused = value;
}

bool UIMessageBoxManager::isTransitionOrLoadingActive()
{
	return false;
}
