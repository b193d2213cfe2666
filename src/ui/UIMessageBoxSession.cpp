// The message boxes pause the session and wait for its transitions and loading screens.
#include "Session.h"
#include "ui/UIMessageBoxManager.h"

bool UIMessageBoxManager::isGamePaused()
{
	return Session::isPaused();
}

void UIMessageBoxManager::setGamePaused(bool value)
{
	Session::setPaused(value);
}

bool UIMessageBoxManager::isTransitionOrLoadingActive()
{
	return Session::isTransitionOrLoadingActive();
}
