#include "ui/UIMessageBoxManager.h"

#include <algorithm>

#include "lua/LuaInterface.h"
#include "ui/MessageBoxRecord.h"
#include "ui/UI.h"

// ui.__dismissMessageBox(): closes the shown box, as a button of the box does.
static int dismissMessageBox(lua_State*)
{
	if (UI::instance != nullptr)
	{
		UI::instance->cancelActiveMessageBox();
	}
	return 0;
}

UIMessageBoxManager::~UIMessageBoxManager()
{
	delete this->active;
	for (MessageBoxRecord* record : this->queue)
	{
		delete record;
	}
}

void UIMessageBoxManager::init()
{
	this->wasPaused = false;
	this->active = nullptr;
	this->runCount = 0;
	LuaInterface::registerFunction(LuaInterface::luaState, &dismissMessageBox, "ui.__dismissMessageBox");
}

void UIMessageBoxManager::queueMessageBox(const qstr& type, qmap<qstr, qstr> params)
{
	this->queue.push_back(new MessageBoxRecord(type, params));
	this->_updateQueue();
}

void UIMessageBoxManager::_sortQueue()
{
	std::stable_sort(this->queue.begin(), this->queue.end(),
		[](const MessageBoxRecord* a, const MessageBoxRecord* b) { return a->priority > b->priority; });
}

void UIMessageBoxManager::_updateQueue()
{
	this->_sortQueue();
	if (this->active != nullptr && this->queue.size() > 0 && this->active->priority < this->queue[0]->priority)
	{
		this->queue.push_back(new MessageBoxRecord(*this->active));
		this->active->close();
		delete this->active;
		this->active = nullptr;
		this->_sortQueue();
	}
}

void UIMessageBoxManager::update()
{
	if (this->active != nullptr || this->queue.size() == 0)
	{
		return;
	}
	if (!this->isGamePaused() && this->isTransitionOrLoadingActive())
	{
		return;
	}
	if (this->runCount == 0)
	{
		this->wasPaused = this->isGamePaused();
		if (!this->wasPaused)
		{
			this->setGamePaused(true);
		}
	}
	// Out of the queue while it is built: scripts that queue or clear boxes from
	// ui.createMessageBox do not reach it.
	int queued = (int)this->queue.size();
	MessageBoxRecord* record = this->queue.removeFirst();
	try
	{
		record->activate();
	}
	catch (...)
	{
		// A box that cannot be built is dropped, or every frame would try it again.
		record->close();
		delete record;
		this->runCount = (int)this->queue.size();
		// As when the box is cancelled: the last one ends the run.
		if (this->queue.size() == 0 && !this->wasPaused)
		{
			this->setGamePaused(false);
		}
		throw;
	}
	this->active = record;
	this->runCount = queued;
}

qstr UIMessageBoxManager::getActiveMessageBoxType()
{
	return (this->active != nullptr ? this->active->type : qstr("nil"));
}

int UIMessageBoxManager::getNumQueuedMessageBoxTypes(const qstr& type)
{
	if (type.empty())
	{
		return (int)this->queue.size() + (this->active != nullptr ? 1 : 0);
	}
	int count = (this->active != nullptr && this->active->type == type ? 1 : 0);
	for (MessageBoxRecord* record : this->queue)
	{
		count += (record->type == type ? 1 : 0);
	}
	return count;
}

void UIMessageBoxManager::cancelActiveMessageBox()
{
	if (this->active != nullptr)
	{
		MessageBoxRecord* record = this->active;
		this->active = nullptr;
		record->close();
		delete record;
		if (this->queue.size() == 0 && !this->wasPaused)
		{
			this->setGamePaused(false);
		}
	}
	this->runCount = (int)this->queue.size();
}

void UIMessageBoxManager::clearQueuedMessageBoxes()
{
	// Only a run in progress paused the game; boxes still waiting for their first show did not.
	bool running = (this->active != nullptr || (this->queue.size() > 0 && this->runCount > 0));
	if (running && !this->wasPaused)
	{
		this->setGamePaused(false);
	}
	if (this->active != nullptr)
	{
		MessageBoxRecord* record = this->active;
		this->active = nullptr;
		record->close();
		delete record;
	}
	while (this->queue.size() > 0)
	{
		delete this->queue.removeLast();
	}
	this->runCount = 0;
}
