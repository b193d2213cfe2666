#include "debug/DebugTab_Scene.h"

#include "Scene.h"
#include "Session.h"
#include "ui/UI.h"

DebugTab_Scene* DebugTab_Scene::instance = nullptr;

DebugTab_Scene::DebugTab_Scene()
{
	DebugTab_Scene::instance = this;
}

DebugTab_Scene::~DebugTab_Scene()
{
	if (DebugTab_Scene::instance == this)
	{
		DebugTab_Scene::instance = nullptr;
	}
}

bool DebugTab_Scene::isRecording()
{
	// Outside debug mode nothing shows the record and nothing would ever empty it.
	return (DebugTab_Scene::instance != nullptr && !DebugTab_Scene::instance->refreshing &&
		Session::activeScene != nullptr && Session::activeScene->isExecuting() &&
		UI::instance != nullptr && UI::instance->isDebugModeEnabled());
}

void DebugTab_Scene::recordItem(const qstr& name)
{
	if (DebugTab_Scene::isRecording())
	{
		DebugTab_Scene::instance->sceneItems.add(name);
	}
}

void DebugTab_Scene::recordVariable(const qstr& name)
{
	if (DebugTab_Scene::isRecording())
	{
		DebugTab_Scene::instance->sceneVariables.add(name);
	}
}

void DebugTab_Scene::clearRecord()
{
	if (DebugTab_Scene::instance != nullptr)
	{
		DebugTab_Scene::instance->sceneItems.clear();
		DebugTab_Scene::instance->sceneVariables.clear();
	}
}
