/*
 * Implements the refusal checks and the queued destruction. getRefusal compares an object against
 * the active scene's root, the session viewport and the UI root, and checkDestroyable turns a
 * refusal into an exception. execute takes the object from its arguments, checks it and hands it
 * to its dataset, turning every quarn::exception into a logged warning. PendingDestruction holds
 * at most one queued event and the dataset it went to. cancel, also run by its destructor, removes
 * the event from that dataset's queue only while the dataset is still listed among tovanui's
 * datasets, then deletes the event.
 */
#include "objects/ObjectDestructorEvent.h"

#include <quarn/exception.h>
#include <quarn/qlog.h>
#include <tovanui/Container.h>
#include <tovanui/Dataset.h>
#include <tovanui/EventArgs.h>
#include <tovanui/ImageBox.h>
#include <tovanui/Object.h>
#include <tovanui/tovanuiMain.h>

#include "Scene.h"
#include "Session.h"
#include "objects/KelmViewportObject.h"
#include "ui/UI.h"

namespace
{
	const char* const logTag = "kelm";
}

ObjectDestructorEvent* ObjectDestructorEvent::clone()
{
	return new ObjectDestructorEvent();
}

qstr ObjectDestructorEvent::getRefusal(const tovanui::BaseObject* object, const qstr& who)
{
	if (object == nullptr)
	{
		return qstr();
	}
	if (Session::activeScene != nullptr && object == Session::activeScene->getRootObject())
	{
		return who + " trying to destroy scene root object, operation not allowed!";
	}
	if (Session::viewport != nullptr && object == Session::viewport)
	{
		return who + " trying to destroy KELM Viewport object, operation not allowed!";
	}
	if (UI::instance != nullptr && UI::instance->getRootObject() != nullptr && object == UI::instance->getRootObject())
	{
		return who + " trying to destroy UI root object, operation not allowed!";
	}
	return qstr();
}

void ObjectDestructorEvent::checkDestroyable(const tovanui::BaseObject* object, const qstr& who)
{
	qstr refusal = getRefusal(object, who);
	if (!refusal.empty())
	{
		throw quarn::exception(refusal, __FILE__, __LINE__);
	}
}

void ObjectDestructorEvent::execute(tovanui::EventArgs* args)
{
	try
	{
		tovanui::BaseObject* object = nullptr;
		if (args != nullptr)
		{
			// The base-object field wins when both are set, so arguments that fill in only the
			// Object field still name a target.
			object = (args->baseObject != nullptr ? args->baseObject : args->object);
		}
		if (object == nullptr)
		{
			throw quarn::exception("ObjectDestructor has no object to destroy", __FILE__, __LINE__);
		}
		checkDestroyable(object);
		tovanui::Dataset* dataset = object->getDataset();
		if (dataset == nullptr)
		{
			throw quarn::exception("ObjectDestructor cannot destroy object '" + object->getName() + "', it belongs to no dataset", __FILE__, __LINE__);
		}
		// Deletes this event's owner too: nothing of the event is used after this.
		dataset->destroyObjects(object);
	}
	catch (const quarn::exception& e)
	{
		// Every failure ends here, refusals and a missing object included, so nothing thrown
		// inside escapes execute into the queue that runs it.
		qstr text = "WARNING: " + e.getMessage();
		qlog::write(logTag, text, 4);
		if (UI::instance != nullptr && UI::instance->isDebugModeEnabled())
		{
			UI::instance->showScriptingError(text);
		}
	}
}

PendingDestruction::~PendingDestruction()
{
	this->cancel();
}

bool PendingDestruction::queue(tovanui::Object* object)
{
	if (this->event != nullptr || object == nullptr || object->getDataset() == nullptr)
	{
		return false;
	}
	this->event = new ObjectDestructorEvent();
	// The dataset is kept so that cancel can reach the very queue the event went to without
	// touching the object, which may already be deleted by then.
	this->dataset = object->getDataset();
	this->dataset->queueCallback(this->event, new tovanui::EventArgs(object, qstr()));
	return true;
}

void PendingDestruction::cancel()
{
	if (this->event == nullptr)
	{
		return;
	}
	// A dataset that is gone from the registry is being deleted (or is deleted): its queue
	// never runs again, so there is nothing to remove.
	for (const auto& entry : tovanui::getDatasets())
	{
		if (entry.second == this->dataset)
		{
			this->dataset->removeCallbackFromQueue(this->event);
			break;
		}
	}
	// The event is deleted whether or not a queue still held it, so the owner always frees what
	// queue allocated.
	delete this->event;
	this->event = nullptr;
	this->dataset = nullptr;
}
