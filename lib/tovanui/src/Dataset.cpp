#include "tovanui/Dataset.h"

#include <quarn/qlog.h>
#include <quarn/qrdir.h>
#include <tovan/Window.h>
#include <tovan/tovanMain.h>

#include "tovanui/Animator.h"
#include "tovanui/BaseImage.h"
#include "tovanui/Event.h"
#include "tovanui/EventArgs.h"
#include "tovanui/NullImage.h"
#include "tovanui/Object.h"
#include "tovanui/tovanuiMain.h"

namespace tovanui
{
	static const char* const datasetSource = "src/Dataset";

	// Far above any real frame's count; reached only by a handler that re-triggers itself.
	const int Dataset::maxEventsPerDrain = 100000;

	static void hideVirtualKeyboard()
	{
		if (tovan::window != nullptr)
		{
			tovan::window->hideVirtualKeyboard();
		}
	}

	Dataset::Dataset(const qstr& filename, const qstr& name) :
		EventReceiver(), loaded(false), focusedObject(nullptr), root(nullptr), nullImage(nullptr), drainGuard(nullptr)
	{
		this->dataset = this;
		this->filename = qrdir::normalize(filename);
		this->fileDirectory = qrdir::normalize(qrdir::baseDir(this->filename));
		this->name = name;
		if (this->name == "")
		{
			qstr baseName = qrdir::baseName(this->filename);
			size_t dot = baseName.rfind('.');
			this->name = (dot != std::string::npos ? baseName.substr(0, dot) : baseName);
		}
		this->nullImage = new NullImage();
		this->nullImage->dataset = this;
		try
		{
			registerDataset(this->name, this);
		}
		catch (...)
		{
			delete this->nullImage;
			this->nullImage = nullptr;
			throw;
		}
	}

	Dataset::~Dataset()
	{
		if (this->drainGuard != nullptr)
		{
			*this->drainGuard = true;
		}
		// While the library stops it deletes every dataset itself and clears the registry.
		if (!destroying && datasets.tryGet(this->name, nullptr) == this)
		{
			datasets.erase(this->name);
		}
		if (this->focusedObject != nullptr)
		{
			hideVirtualKeyboard();
		}
		// Whatever the maps hold is the dataset's, loaded or not: code may register objects
		// into a dataset without a file, and a failed load leaves its resources behind.
		this->_deleteResources();
		this->closeXmlDocuments();
		// Last: other datasets' references to it are released with the other resources.
		delete this->nullImage;
		this->nullImage = nullptr;
		for (const CallbackEntry& entry : this->callbackQueue)
		{
			delete entry.args;
		}
		this->callbackQueue.clear();
	}

	void Dataset::notifyEvent(const qstr& type, EventArgs* args)
	{
		// Copies: a handler may register or destroy objects.
		qarray<Object*> objects = this->objects.values();
		qarray<Animator*> animators = this->animators.values();
		for (Object* object : objects)
		{
			object->notifyEvent(type, args);
		}
		for (Animator* animator : animators)
		{
			animator->notifyEvent(type, args);
		}
	}

	void Dataset::update(float timeDelta)
	{
		this->updateTextures(timeDelta);
		if (this->root != nullptr && this->root->getParent() == nullptr)
		{
			this->root->update(timeDelta);
		}
		this->clearChildUnderCursor();
	}

	void Dataset::clearChildUnderCursor()
	{
		for (const auto& entry : this->objects)
		{
			entry.second->clearChildUnderCursor();
		}
	}

	void Dataset::unload()
	{
		if (!this->loaded)
		{
			throw _GenericException("Unable to unload dataset '" + this->name + "', data not loaded!", "GenericException", datasetSource, __LINE__);
		}
		this->_deleteResources();
	}

	void Dataset::_deleteResources()
	{
		this->_releaseForeignReferences();
		for (const auto& entry : this->animators)
		{
			if (entry.second->getParent() != nullptr)
			{
				entry.second->getParent()->removeChild(entry.second);
			}
			delete entry.second;
		}
		this->animators.clear();
		this->_deleteObjects();
		for (const auto& entry : this->images)
		{
			delete entry.second;
		}
		this->images.clear();
		this->_deleteTextures();
		this->texts.clear();
		this->root = nullptr;
		this->focusedObject = nullptr;
		this->loaded = false;
	}

	void Dataset::_deleteObjects()
	{
		// Parents go before their children, each tree from its top: only a parent that stays
		// (of another dataset) is told that a child leaves it, and no list is emptied child by
		// child, which would take time in the square of its length. Entries are kept as map
		// positions, which other erasures leave valid: one lookup per object.
		typedef qmap<qstr, Object*>::iterator Entry;
		std::vector<Entry> order;
		order.reserve(this->objects.size());
		Object* lastParent = nullptr;
		bool lastHeld = false;
		for (Entry entry = this->objects.begin(); entry != this->objects.end(); ++entry)
		{
			// Siblings come in runs: a list's rows ask about one parent.
			Object* parent = entry->second->getParent();
			if (parent != lastParent)
			{
				lastParent = parent;
				lastHeld = (parent != nullptr && this->_holds(parent));
			}
			if (!lastHeld)
			{
				order.push_back(entry);
			}
		}
		for (size_t i = 0; i < order.size() || !this->objects.empty(); ++i)
		{
			if (i == order.size())
			{
				// One that no tree reached (a child its parent does not list): its parent may be
				// gone, so it is not told.
				this->objects.begin()->second->parent = nullptr;
				order.push_back(this->objects.begin());
			}
			Object* object = order[i]->second;
			this->objects.erase(order[i]);
			if (object->getParent() != nullptr)
			{
				object->getParent()->removeChild(object);
			}
			// Only what the dataset holds is deleted: other children are let go.
			for (Object* child : object->childObjects)
			{
				child->parent = nullptr;
				Entry entry = this->objects.find(child->name);
				if (entry != this->objects.end() && entry->second == child)
				{
					order.push_back(entry);
				}
			}
			for (Animator* child : object->childAnimators)
			{
				child->parent = nullptr;
			}
			object->childObjects.clear();
			object->childAnimators.clear();
			delete object;
		}
	}

	// Lookups.

	// Objects and animators are found alike: by their own name here, or as "dataset.name"
	// in the named dataset.
	template <typename T>
	static T* getNamed(Dataset* dataset, const qmap<qstr, T*>& own, const qstr& name, const char* kind,
		T* (Dataset::*getOther)(const qstr&))
	{
		qstr datasetName;
		qstr localName;
		if (!name.split(".", datasetName, localName))
		{
			T* item = own.tryGet(name, nullptr);
			if (item == nullptr)
			{
				throw _ResourceNotExistsException(name, kind, dataset, datasetSource, __LINE__);
			}
			return item;
		}
		try
		{
			return (getDatasetByName(datasetName)->*getOther)(localName);
		}
		catch (_GenericException&)
		{
			throw _ResourceNotExistsException(name, kind, dataset, datasetSource, __LINE__);
		}
	}

	template <typename T>
	static T* tryGetNamed(const qmap<qstr, T*>& own, const qstr& name, T* (Dataset::*tryGetOther)(const qstr&))
	{
		qstr datasetName;
		qstr localName;
		if (!name.split(".", datasetName, localName))
		{
			return own.tryGet(name, nullptr);
		}
		Dataset* other = getDatasets().tryGet(datasetName, nullptr);
		return (other != nullptr ? (other->*tryGetOther)(localName) : nullptr);
	}

	Object* Dataset::getObject(const qstr& name)
	{
		return getNamed(this, this->objects, name, "Object", &Dataset::getObject);
	}

	Animator* Dataset::getAnimator(const qstr& name)
	{
		return getNamed(this, this->animators, name, "Animator", &Dataset::getAnimator);
	}

	Object* Dataset::tryGetObject(const qstr& name)
	{
		return tryGetNamed(this->objects, name, &Dataset::tryGetObject);
	}

	Animator* Dataset::tryGetAnimator(const qstr& name)
	{
		return tryGetNamed(this->animators, name, &Dataset::tryGetAnimator);
	}

	BaseImage* Dataset::getImage(const qstr& name)
	{
		if (name == "null")
		{
			return this->nullImage;
		}
		// Before any dot handling: image names may hold dots ("logo.png").
		BaseImage* image = this->images.tryGet(name, nullptr);
		if (image != nullptr)
		{
			return image;
		}
		qstr datasetName;
		qstr imageName;
		if (!name.split(".", datasetName, imageName))
		{
			throw _ResourceNotExistsException(name, "Image", this, datasetSource, __LINE__);
		}
		try
		{
			return getDatasetByName(datasetName)->getImage(imageName);
		}
		catch (_GenericException&)
		{
			throw _ResourceNotExistsException(name, "Image", this, datasetSource, __LINE__);
		}
	}

	void Dataset::parseExternalXMLNode(qxml::Node* node)
	{
		(void)node;
	}

	BaseObject* Dataset::createObjectFromUnknownClass(qxml::Node* node, const qstr& name, const vekta::Rectangle& rect)
	{
		(void)node;
		(void)name;
		(void)rect;
		return nullptr;
	}

	// Registration.

	void Dataset::registerObjects(BaseObject* root)
	{
		qarray<BaseObject*> members;
		members << root;
		qarray<BaseObject*> descendants = root->getDescendants();
		members.insert(members.end(), descendants.begin(), descendants.end());
		for (BaseObject* member : members)
		{
			if (this->objects.hasKey(member->name) || this->animators.hasKey(member->name))
			{
				throw _ResourceExistsException(member->name, "Object", this, datasetSource, __LINE__);
			}
			Object* object = dynamic_cast<Object*>(member);
			if (object != nullptr)
			{
				this->objects[member->name] = object;
			}
			else
			{
				this->animators[member->name] = dynamic_cast<Animator*>(member);
			}
			member->dataset = this;
			EventArgs args(this);
			member->notifyEvent(Event::RegisteredInDataset, &args);
		}
	}

	void Dataset::unregisterObjects(BaseObject* root)
	{
		if (this->_holds(root))
		{
			for (Object* child : qarray<Object*>(root->childObjects))
			{
				this->unregisterObjects(child);
			}
			for (Animator* child : qarray<Animator*>(root->childAnimators))
			{
				this->unregisterObjects(child);
			}
			this->_forget(root);
			root->dataset = nullptr;
			return;
		}
		if (root->dataset == this)
		{
			throw _ResourceNotExistsException(root->name, "Object", this, datasetSource, __LINE__);
		}
		if (root->dataset == nullptr)
		{
			qlog::errorf(logTag, "Dataset '%s' cannot unregister object '%s', it is not registered in any dataset.", this->name.c_str(), root->name.c_str());
			return;
		}
		qlog::writef(logTag, "Dataset '%s' unregistering object from another dataset: '%s'", this->name.c_str(), root->getFullName().c_str());
		root->dataset->unregisterObjects(root);
	}

	void Dataset::destroyObjects(BaseObject* root)
	{
		if (this->_holds(root))
		{
			// The last child first: each leaves the end of its parent's list (and of a list box's
			// rows), so a window of 100,000 rows closes in time in proportion to them.
			qarray<Object*> objects(root->childObjects);
			for (auto child = objects.rbegin(); child != objects.rend(); ++child)
			{
				this->destroyObjects(*child);
			}
			qarray<Animator*> animators(root->childAnimators);
			for (auto child = animators.rbegin(); child != animators.rend(); ++child)
			{
				this->destroyObjects(*child);
			}
			if (root->parent != nullptr)
			{
				root->parent->removeChild(root);
			}
			this->_forget(root);
			delete root;
			return;
		}
		if (root->dataset == this)
		{
			throw _ResourceNotExistsException(root->name, "Object", this, datasetSource, __LINE__);
		}
		if (root->dataset == nullptr)
		{
			// Nobody owns it, so it is not deleted; detaching keeps its parent's child walk finite.
			qlog::errorf(logTag, "Dataset '%s' cannot destroy object '%s', it is not registered in any dataset.", this->name.c_str(), root->name.c_str());
			if (root->parent != nullptr)
			{
				root->parent->removeChild(root);
			}
			return;
		}
		qlog::writef(logTag, "Dataset '%s' destroying object from another dataset: '%s'", this->name.c_str(), root->getFullName().c_str());
		root->dataset->destroyObjects(root);
	}

	bool Dataset::_holds(BaseObject* member) const
	{
		// By identity: another object of the same name must not be taken for this one.
		return (this->objects.tryGet(member->name, nullptr) == member || this->animators.tryGet(member->name, nullptr) == member);
	}

	void Dataset::_forget(BaseObject* member)
	{
		Object* object = dynamic_cast<Object*>(member);
		if (object != nullptr)
		{
			if (this->focusedObject == object)
			{
				object->setFocused(false);
			}
			this->objects.erase(member->name);
		}
		else
		{
			this->animators.erase(member->name);
		}
		if (this->root == member)
		{
			this->root = nullptr;
		}
	}

	void Dataset::registerImage(BaseImage* image)
	{
		qstr key = dynamic_cast<Image*>(image) != nullptr ? dynamic_cast<Image*>(image)->getName() : qstr("");
		if (this->images.hasKey(key))
		{
			throw _ResourceExistsException(key, "Image", this, datasetSource, __LINE__);
		}
		this->images[key] = image;
		image->dataset = this;
	}

	void Dataset::unregisterImage(BaseImage* image)
	{
		qstr key = dynamic_cast<Image*>(image) != nullptr ? dynamic_cast<Image*>(image)->getName() : qstr("");
		if (!this->images.hasKey(key))
		{
			throw _ResourceNotExistsException(key, "Image", this, datasetSource, __LINE__);
		}
		this->images.erase(key);
		image->dataset = nullptr;
		Image* plain = dynamic_cast<Image*>(image);
		if (plain != nullptr && this->wholeTextureImages.contains(plain))
		{
			this->wholeTextureImages.remove(plain);
		}
	}

	// Events.

	void Dataset::queueCallback(Event* event, EventArgs* args)
	{
		this->callbackQueue << CallbackEntry{ event, args };
	}

	void Dataset::removeCallbackFromQueue(Event* event)
	{
		if (event == nullptr)
		{
			return;
		}
		for (int i = (int)this->callbackQueue.size() - 1; i >= 0; --i)
		{
			if (this->callbackQueue[i].event == event)
			{
				delete this->callbackQueue[i].args;
				this->callbackQueue.removeAt(i);
			}
		}
	}

	void Dataset::processEvents()
	{
		// A callback may delete this dataset; the guard tells the loop not to touch it again.
		bool destroyed = false;
		bool* outerGuard = this->drainGuard;
		this->drainGuard = &destroyed;
		int count = 0;
		while (this->callbackQueue.size() > 0)
		{
			if (count >= maxEventsPerDrain)
			{
				qlog::errorf(logTag, "Dataset '%s' ran %d queued events in one frame, the remaining %d wait for the next frame; an event probably triggers itself.",
					this->name.c_str(), count, (int)this->callbackQueue.size());
				break;
			}
			CallbackEntry entry = this->callbackQueue.removeFirst();
			++count;
			try
			{
				entry.event->execute(entry.args);
			}
			catch (...)
			{
				delete entry.args;
				if (destroyed)
				{
					if (outerGuard != nullptr)
					{
						*outerGuard = true;
					}
				}
				else
				{
					this->drainGuard = outerGuard;
				}
				throw;
			}
			delete entry.args;
			if (destroyed)
			{
				if (outerGuard != nullptr)
				{
					*outerGuard = true;
				}
				return;
			}
		}
		this->drainGuard = outerGuard;
	}

	// Focus.

	void Dataset::focus(Object* object)
	{
		this->removeFocus();
		this->focusedObject = object;
		if (object != nullptr)
		{
			object->notifyEvent(Event::FocusGained, nullptr);
			object->triggerEvent(Event::FocusGained, (void*)nullptr);
		}
	}

	void Dataset::removeFocus()
	{
		if (this->focusedObject != nullptr)
		{
			hideVirtualKeyboard();
			Object* object = this->focusedObject;
			this->focusedObject = nullptr;
			object->triggerEvent(Event::FocusLost, (void*)nullptr);
		}
	}
}
