#include "debug/DebugServices.h"

bool DebugUI::actionMapOverlay = false;

DebugUI::DebugUI()
{
	this->sceneTab = new DebugTab_Scene();
}

DebugUI::~DebugUI()
{
	delete this->sceneTab;
	this->sceneTab = nullptr;
}

float DebugUI::getTimeFactor() const
{
	if (!this->spaceDown)
	{
		return 1.0f;
	}
	return (this->ctrlDown ? 0.2f : 5.0f);
}
