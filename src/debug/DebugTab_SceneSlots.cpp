// The Scene tab's save and load slots: files "_slotNN_<chapter>.<scene>.vars" beside the
// game's data holding the variables that differ from their defaults. A slot file is only
// ever recognised by its whole name, written through a temporary file and a rename before
// the slot's older files go, and checked whole before a load changes anything.
#include "debug/DebugTab_Scene.h"

#include <cctype>
#include <cstring>
#include <ctime>

#include <quarn/File.h>
#include <quarn/Resource.h>
#include <quarn/exception.h>
#include <quarn/qdir.h>
#include <quarn/qlog.h>
#include <quarn/qrdir.h>
#include <tovanui/Dataset.h>
#include <tovanui/EventArgs.h>
#include <tovanui/Label.h>
#include <tovanui/MemberCallbackEvent.h>
#include <tovanui/TextImageButton.h>

#include "Inventory.h"
#include "Scene.h"
#include "Session.h"
#include "TransitionManager.h"
#include "VariableDictionary.h"
#include "ui/CodeObjects.h"
#include "ui/UI.h"

namespace
{
	const char* slotPrefix = "_slot";
	const char* slotSuffix = ".vars";

	qstr twoDigits(int slot)
	{
		return qsprintf("%02d", slot);
	}

	// The number of the two decimal digits at the position; -1 when they are not digits.
	int readTwoDigits(const qstr& text, size_t at)
	{
		const char* c = text.c_str() + at;
		if (text.size() < at + 2 || !isdigit((unsigned char)c[0]) || !isdigit((unsigned char)c[1]))
		{
			return -1;
		}
		return (c[0] - '0') * 10 + (c[1] - '0');
	}

	// "<chapter>.<scene>", both parts present.
	bool isSceneFullName(const qstr& name)
	{
		qarray<qstr> parts = name.split('.');
		return (parts.size() == 2 && !parts[0].empty() && !parts[1].empty());
	}

	// The slot file's variable differences, read and checked without touching the game's
	// state: the checksum line, and every name a state variable of this game.
	bool checkSlotFile(const qstr& path, qstr& problem)
	{
		VariableDictionary scratch;
		try
		{
			if (!scratch.loadDiff(path, false, true, true, false))
			{
				problem = "its checksum line is missing or wrong";
				return false;
			}
		}
		catch (const quarn::exception& e)
		{
			problem = e.getMessage();
			return false;
		}
		const VariableDictionary& system = VariableDictionary::system();
		for (const auto& entry : scratch.variables)
		{
			if (!system.variables.hasKey(entry.first))
			{
				problem = "it names '" + entry.first + "', which is no state variable of this game";
				return false;
			}
		}
		return true;
	}
}

qstr DebugTab_Scene::getSlotFolder()
{
	// The folder in front of the game's data paths: the mount path, else the resource
	// working folder (which is "." unless the game was started from elsewhere).
	qstr folder = quarn::Resource::getMountPath();
	if (folder.empty())
	{
		folder = quarn::Resource::getCwd();
	}
	return (folder.empty() ? qstr(".") : folder);
}

int DebugTab_Scene::parseSlotFileName(const qstr& fileName, qstr* sceneName)
{
	// "_slot" + two digits + "_" + a scene + ".vars": anything shorter or else is not ours.
	size_t prefix = strlen(slotPrefix);
	size_t suffix = strlen(slotSuffix);
	int slot = readTwoDigits(fileName, prefix);
	if (fileName.size() < prefix + 3 + suffix + 1 || !fileName.startsWith(slotPrefix) || !fileName.endsWith(slotSuffix) || slot < 0 ||
		fileName.c_str()[prefix + 2] != '_')
	{
		return -1;
	}
	qstr scene = fileName.substr(prefix + 3, fileName.size() - prefix - 3 - suffix);
	if (!isSceneFullName(scene))
	{
		return -1;
	}
	if (sceneName != nullptr)
	{
		*sceneName = scene;
	}
	return slot;
}

int DebugTab_Scene::slotOfButton(tovanui::EventArgs* args)
{
	if (args == nullptr || args->object == nullptr)
	{
		return -1;
	}
	qarray<qstr> parts = args->object->getName().rsplit("_", 1);
	return (parts.size() == 2 && parts[1].size() == 2 ? readTwoDigits(parts[1], 0) : -1);
}

void DebugTab_Scene::createSlots(tovanui::Object* parent, float contentWidth)
{
	float x0 = 2.0f * contentWidth / 3.0f + 5.0f;
	float sw = contentWidth / 3.0f - 13.0f;
	float bw = contentWidth / 7.0f - 10.0f;
	float y = 5.0f;
	float limit = this->statsLabel->getY() - 40.0f;
	for (int slot = 1; slot <= this->slotCount; ++slot)
	{
		qstr nn = twoDigits(slot);
		DebugTab::createLabel("debugui_slot_" + nn, x0, y, sw, 48.0f, parent, qsprintf("Slot %d\n[c:7F7F7F][x:0.8]empty[/x][/c]", slot));
		tovanui::TextImageButton* save = DebugTab::createDebugButton("debugui_slot_save_" + nn, x0, y + 48.0f, bw, 30.0f, "Save", parent);
		save->registerEvent(tovanui::Event::Click, new tovanui::MemberCallbackEvent<DebugTab_Scene>(this, &DebugTab_Scene::onSlotSaveClick));
		tovanui::TextImageButton* load = DebugTab::createDebugButton("debugui_slot_load_" + nn, x0 + sw - bw, y + 48.0f, bw, 30.0f, "Load", parent);
		load->registerEvent(tovanui::Event::Click, new tovanui::MemberCallbackEvent<DebugTab_Scene>(this, &DebugTab_Scene::onSlotLoadClick));
		y += 78.0f;
		if (y + 75.0f > limit)
		{
			break;
		}
	}
	this->updateSlotLabels();
}

bool DebugTab_Scene::saveSlot(int slot)
{
	qstr nn = twoDigits(slot);
	if (Session::activeScene == nullptr)
	{
		qlog::error("DebugUI", "Slot " + nn + " not saved: no scene is active");
		return false;
	}
	qstr folder = DebugTab_Scene::getSlotFolder();
	qstr fileName = slotPrefix + nn + "_" + Session::activeScene->getFullName() + slotSuffix;
	try
	{
		// Written whole through a temporary file first: a failed write leaves the old slot.
		VariableDictionary::system().saveDiff(qrdir::joinPath(folder, fileName));
	}
	catch (const quarn::exception& e)
	{
		qlog::error("DebugUI", "Slot " + nn + " not saved: " + e.getMessage());
		return false;
	}
	for (const qstr& entry : qdir::entries(folder))
	{
		if (entry != fileName && DebugTab_Scene::parseSlotFileName(entry) == slot)
		{
			quarn::File::remove(qrdir::joinPath(folder, entry));
		}
	}
	qlog::write("DebugUI", "Slot " + nn + " saved!", 4);
	if (this->content != nullptr)
	{
		this->updateSlotLabels();
	}
	return true;
}

bool DebugTab_Scene::loadSlot(int slot)
{
	qstr nn = twoDigits(slot);
	qstr folder = DebugTab_Scene::getSlotFolder();
	bool loaded = false;
	for (const qstr& entry : qdir::entries(folder))
	{
		qstr scene;
		if (DebugTab_Scene::parseSlotFileName(entry, &scene) != slot)
		{
			continue;
		}
		qstr path = qrdir::joinPath(folder, entry);
		qstr problem;
		if (!checkSlotFile(path, problem))
		{
			qlog::error("DebugUI", "Slot " + nn + " not loaded from " + qlog::escaped(entry) + ": " + problem);
			continue;
		}
		try
		{
			qstr chapterName;
			qstr sceneName;
			scene.split(".", chapterName, sceneName);
			if (chapterName == "ui")
			{
				throw quarn::exception("the user-interface chapter has no scenes to switch to", __FILE__, __LINE__);
			}
			TransitionManager::checkTarget(Session::getChapter(chapterName), sceneName);
		}
		catch (const quarn::exception& e)
		{
			qlog::error("DebugUI", "Slot " + nn + " not loaded from " + qlog::escaped(entry) + ": " + e.getMessage());
			continue;
		}
		// Only a file that passed every check changes the game.
		VariableDictionary::system().reset(false);
		Inventory::clear();
		VariableDictionary::system().loadDiff(path, true, false, true, false);
		Session::switchScene(scene, "", 0.0f, "");
		qlog::write("DebugUI", "Slot " + nn + " loaded!", 4);
		loaded = true;
		break;
	}
	if (Session::sceneLocked)
	{
		Session::unlockScene();
	}
	return loaded;
}

void DebugTab_Scene::onSlotSaveClick(tovanui::EventArgs* args)
{
	int slot = DebugTab_Scene::slotOfButton(args);
	if (slot >= 0)
	{
		this->saveSlot(slot);
	}
}

void DebugTab_Scene::onSlotLoadClick(tovanui::EventArgs* args)
{
	// The left button only.
	if (args == nullptr || args->keyCode != 1)
	{
		return;
	}
	int slot = DebugTab_Scene::slotOfButton(args);
	if (slot >= 0)
	{
		this->loadSlot(slot);
	}
}

void DebugTab_Scene::updateSlotLabels()
{
	tovanui::Dataset* dataset = UI::instance->getDataset();
	qstr folder = DebugTab_Scene::getSlotFolder();
	unsigned int now = (unsigned int)time(nullptr);
	for (const qstr& entry : qdir::entries(folder))
	{
		qstr scene;
		int slot = DebugTab_Scene::parseSlotFileName(entry, &scene);
		if (slot < 0)
		{
			continue;
		}
		tovanui::Label* label = dynamic_cast<tovanui::Label*>(dataset->tryGetObject("debugui_slot_" + twoDigits(slot)));
		if (label == nullptr)
		{
			continue;
		}
		qstr shortName = scene.split('.')[1];
		qstr path = qrdir::joinPath(folder, entry);
		if (quarn::File::exists(path))
		{
			// Birth time where the file system keeps it, else the last write: a save
			// rewrites the file whole, so both mark when it was saved.
			unsigned int born = quarn::File::getInfo(path).creationTime;
			float age = (float)(now > born ? now - born : 0);
			label->setText("[c:00FF00]" + shortName + "[/c]\n[c:FFCC00][x:0.8]" + Session::formatTimeAgo(age) + "[/x][/c]");
		}
		else
		{
			label->setText(shortName);
		}
	}
}
