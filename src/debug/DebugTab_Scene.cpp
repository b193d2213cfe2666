#include "debug/DebugTab_Scene.h"

#include "Scene.h"
#include "Session.h"
#include "ui/CodeObjects.h"
#include "ui/UI.h"

#include <tovanui/Container.h>

DebugTab_Scene* DebugTab_Scene::instance = nullptr;

DebugTab_Scene::DebugTab_Scene() : DebugTab("Scene")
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

tovanui::TextImageButton* DebugTab_Scene::createButton(float x, float y, float height, tovanui::Object* parent)
{
	this->button = DebugTab::createButton(x, y, height, "Scene", parent);
	return this->button;
}

tovanui::Object* DebugTab_Scene::createContent(tovanui::Object* windowRoot)
{
	tovanui::Container* root = UIObjects::create<tovanui::Container>(windowRoot->getDataset(), "debugui_scene_root", 0.0f, 50.0f,
		windowRoot->getWidth(), windowRoot->getHeight() - 50.0f);
	windowRoot->addChild(root);
	return root;
}

void DebugTab_Scene::update(float)
{
}
