#pragma once
// One GUI data file in memory with everything it creates: objects, animators, images,
// textures and texts; the queue of triggered events of its members; the keyboard focus.
// Resources of other datasets are reached by dotted names: "<dataset>.<name>".

#include <quarn/qarray.h>
#include <quarn/qmap.h>
#include <quarn/qstr.h>
#include <vekta/Rectangle.h>

#include "tovanui/EventReceiver.h"
#include "tovanui/exception.h"

namespace qxml
{
	class Document;
	class Node;
}

namespace tovanui
{
	class Animator;
	class BaseImage;
	class BaseObject;
	class Event;
	class EventArgs;
	class NullImage;
	class Object;
	class Texture;

	class Dataset : public EventReceiver
	{
	public:
		// Registers the dataset under its name (from the file's base name when empty);
		// a name already registered raises _GenericException. Loads nothing.
		Dataset(const qstr& filename, const qstr& name = "");
		// Leaves the registry (unless the library is stopping) and unloads when loaded.
		~Dataset() override;

		// Passes the notification to every object, then every animator.
		void notifyEvent(const qstr& type, EventArgs* args) override;
		// Updates the textures and the root's tree, then forgets every object's child under the cursor.
		virtual void update(float timeDelta);
		// The texture by name; _ResourceNotExistsException when missing.
		virtual Texture* getTexture(const qstr& name);
		// "null" gives the null image; then the exact name; then "<dataset>.<image>".
		// _ResourceNotExistsException when missing.
		virtual BaseImage* getImage(const qstr& name);
		// The text of a key; a visible error text when missing.
		virtual qstr getText(const qstr& key);
		virtual bool hasText(const qstr& key);
		// The text of a key or of a composite key.
		virtual qstr getCompositeText(const qstr& key);
		// The object by name or dotted name; _ResourceNotExistsException when missing.
		virtual Object* getObject(const qstr& name);
		virtual Animator* getAnimator(const qstr& name);
		// Hook for XML elements the dataset does not read itself; nothing here.
		virtual void parseExternalXMLNode(qxml::Node* node);
		// Hook for an element whose type no factory knows; null here.
		virtual BaseObject* createObjectFromUnknownClass(qxml::Node* node, const qstr& name, const vekta::Rectangle& rect);

		qstr getName() const { return this->name; }
		qstr getFilename() const { return this->filename; }
		qstr getFileDirectory() const { return this->fileDirectory; }
		qstr getTextsPath() const { return this->textsPath; }
		void setTextsPath(const qstr& value) { this->textsPath = value; }
		bool isLoaded() const { return this->loaded; }
		Object* getRoot() const { return this->root; }
		Object* getFocusedObject() const { return this->focusedObject; }
		NullImage* getNullImage() const { return this->nullImage; }
		qmap<qstr, Object*> getObjects() const { return this->objects; }
		qmap<qstr, Animator*> getAnimators() const { return this->animators; }
		qmap<qstr, Texture*> getTextures() const { return this->textures; }
		qmap<qstr, BaseImage*> getImages() const { return this->images; }
		qmap<qstr, qstr> getTexts() const { return this->texts; }

		// Deletes everything the file and code created; _GenericException when not loaded.
		void unload();
		// Empties the texts and reads them again for the current localization.
		void reloadTexts();
		// Re-points every texture at its file for the current localization.
		void updateTexturesLocalization();
		// Unloads the managed textures that have been idle for over a second.
		void unloadUnusedTextures();
		// Advances the textures' idle clocks.
		void updateTextures(float timeDelta);

		// As getObject and getAnimator, but null where they raise.
		Object* tryGetObject(const qstr& name);
		Animator* tryGetAnimator(const qstr& name);
		// Whether an image is registered under exactly that name.
		bool hasImage(const qstr& name) const { return this->images.hasKey(name); }
		// getObject converted to T; _InvalidObjectTypeCast when the object is of another class.
		template <class T> T* getObject(const qstr& name)
		{
			T* result = dynamic_cast<T*>(this->getObject(name));
			if (result == nullptr)
			{
				throw _InvalidObjectTypeCast(qsprintf("Object '%s' found in dataset '%s' but dynamic cast failed.", name.c_str(), this->name.c_str()));
			}
			return result;
		}
		// The same, also storing the result in out.
		template <class T> T* getObject(const qstr& name, T*& out)
		{
			out = this->getObject<T>(name);
			return out;
		}

		// Registers the root and its descendants and tells each "RegisteredInDataset";
		// a name taken by an object or animator raises _ResourceExistsException.
		void registerObjects(BaseObject* root);
		// Unregisters the root's subtree without deleting or detaching it.
		void unregisterObjects(BaseObject* root);
		// Detaches, unregisters and deletes the root's subtree.
		void destroyObjects(BaseObject* root);
		// Add or remove an image by its name; neither deletes it.
		void registerImage(BaseImage* image);
		void unregisterImage(BaseImage* image);

		// Runs the queued events, oldest first, including those queued meanwhile.
		void processEvents();
		// Appends a triggered event; the queue owns the args.
		void queueCallback(Event* event, EventArgs* args);
		// Drops every queued call of the event (deleting their args); the event is not deleted.
		void removeCallbackFromQueue(Event* event);
		// Forgets every object's child under the cursor.
		void clearChildUnderCursor();

		// Moves the focus to the object: the old focus loses it, the new one gains it.
		void focus(Object* object);
		// Takes the focus away from the focused object.
		void removeFocus();

		// Most queued events one processEvents runs; the rest wait for the next frame.
		static const int maxEventsPerDrain;

	protected:
		struct CallbackEntry
		{
			Event* event;
			EventArgs* args;
		};

		qstr name;
		qstr filename;
		qstr fileDirectory;
		qstr textsPath;
		bool loaded;
		Object* focusedObject;
		Object* root;
		qmap<qstr, Object*> objects;
		qmap<qstr, Animator*> animators;
		qmap<qstr, Texture*> textures;
		qmap<qstr, BaseImage*> images;
		qmap<qstr, qstr> texts;
		NullImage* nullImage;
		qarray<CallbackEntry> callbackQueue;
		qmap<qstr, qxml::Document*> includeDocuments;
		// Set while processEvents runs; tells it the dataset was deleted by a callback.
		bool* drainGuard;

		// Deletes every object, animator, image and texture, empties the texts and clears
		// the root, the focus and the loaded flag.
		void _deleteResources();
		// Whether this very object or animator is registered here.
		bool _holds(BaseObject* member) const;
		// Deletes every texture and empties the map.
		void _deleteTextures();
	};
}
