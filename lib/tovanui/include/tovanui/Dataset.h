#pragma once
// One GUI data file in memory with everything it creates: objects, animators, images,
// textures and texts; the queue of triggered events of its members; the keyboard focus.
// Resources of other datasets are reached by dotted names: "<dataset>.<name>".

#include <quarn/FolderConfinement.h>
#include <quarn/qarray.h>
#include <quarn/qmap.h>
#include <quarn/qstr.h>
#include <vekta/Rectangle.h>
#include <vekta/Vector2.h>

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
	class Image;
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
		// The folder name of the texts below the dataset's folder; empty for the library's default.
		void setTextsPath(const qstr& value) { this->textsPath = value; }
		// The folder every file the data reads (texture files, included files, texts) must lie
		// in, by its name and where its links lead; one outside it fails the load, unread.
		// Every read of a file named inside it is checked as it is opened, for as long as the
		// dataset lives. Empty (the default) allows any.
		void setFolderLimit(const qstr& folder) { this->folderLimit.set(folder); }
		bool isLoaded() const { return this->loaded; }
		Object* getRoot() const { return this->root; }
		Object* getFocusedObject() const { return this->focusedObject; }
		NullImage* getNullImage() const { return this->nullImage; }
		qmap<qstr, Object*> getObjects() const { return this->objects; }
		qmap<qstr, Animator*> getAnimators() const { return this->animators; }
		qmap<qstr, Texture*> getTextures() const { return this->textures; }
		qmap<qstr, BaseImage*> getImages() const { return this->images; }
		qmap<qstr, qstr> getTexts() const { return this->texts; }

		// Reads the texts and then the file with its includes. An error is logged and raised
		// again as quarn::exception after everything the load created has been deleted.
		void load();
		// Deletes everything the file and code created; _GenericException when not loaded.
		void unload();

		// The folder the texts are read from: the texts folder of the current localization,
		// else of the default localization.
		qstr getTextsPath() const;
		// Reads every texts file of the folder, in name order, into the texts (keeping those held).
		void loadTexts(const qstr& path);
		// Empties the texts and reads them again for the current localization.
		void reloadTexts();
		// Whether the key has a text; text (when not null) receives it, or the visible error
		// text. "<dataset>.<key>" asks that dataset; an unknown dataset raises _GenericException.
		bool findTextEntry(const qstr& key, qstr* text);
		// The text of a plain key, or a composite key "{format}args" filled in; a faulty key is
		// logged and comes back as itself.
		qstr parseCompositeTextKey(const qstr& key);
		// The name a texture file has in the current localization: "<folder>/<loc>/<base>"
		// when such a texture resource exists, else the name itself.
		qstr makeLocalizedTextureName(const qstr& filename);
		// Re-points every texture at its file for the current localization.
		void updateTexturesLocalization();
		// Unloads the managed textures that have been idle for over a second.
		void unloadUnusedTextures();
		// Advances the textures' idle clocks.
		void updateTextures(float timeDelta);

		// As getObject and getAnimator, but null where they raise.
		Object* tryGetObject(const qstr& name);
		Animator* tryGetAnimator(const qstr& name);
		// The member registered under exactly that name, dots included; null when absent.
		Object* findOwnObject(const qstr& name) const { return this->objects.tryGet(name, nullptr); }
		Animator* findOwnAnimator(const qstr& name) const { return this->animators.tryGet(name, nullptr); }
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
		// Add or remove a texture by its resolved file name; neither deletes it.
		void registerTexture(Texture* texture);
		void unregisterTexture(Texture* texture);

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
		// Deepest nesting of included files; deeper includes are refused.
		static const int maxIncludeDepth;
		// Most files one load may read through includes, counting every time a file is
		// included again: depth alone does not bound the work of files that include
		// others several times each.
		static const int maxIncludeExpansions;

		// Reading the data file. Each raises on bad input; load cleans up.

		// Reads one dataset file (the dataset's own or an included one).
		void readFile(const qstr& filename);
		// A Texture element: the texture and its images (or one image covering it).
		void parseTexture(qxml::Node* node);
		// A CompositeImage element with its ImageRef parts.
		void parseCompositeImage(qxml::Node* node);
		// A TextureGroup element: links every named texture with every other.
		void parseTextureGroup(qxml::Node* node);
		// A top-level Include: reads the dataset file(s) of the path, joined already.
		void parseInclude(const qstr& path);
		// A top-level Object element: a tree with no parent, prefix, suffix or offset.
		void parseObjectElement(qxml::Node* node);
		// One Object, Animator or object-tree Include element; the created object or
		// animator, null for an Include or a skipped element.
		BaseObject* parseObject(qxml::Node* node, Object* parent, const qstr& namePrefix, const qstr& nameSuffix, const vekta::Vector2& offset);
		// The object include file(s) of a path ("*" in the file name selects several).
		void parseObjectInclude(const qstr& path, Object* parent, const qstr& namePrefix, const qstr& nameSuffix, const vekta::Vector2& offset);
		// The Object and Animator children of one object include file's root.
		void parseObjectIncludeFile(const qstr& path, Object* parent, const qstr& namePrefix, const qstr& nameSuffix, const vekta::Vector2& offset);
		// The object include document of a path, parsed once per load.
		qxml::Document* openXmlDocument(const qstr& filename);
		// Deletes the kept object include documents.
		void closeXmlDocuments();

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
		quarn::FolderConfinement folderLimit;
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
		// Images covering a whole texture that was not loaded yet when they were made.
		qarray<Image*> wholeTextureImages;
		// The files being read, outermost first: an include of one of them is a cycle.
		qarray<qstr> includeStack;
		// Files entered in this load, counting repeats.
		int includeExpansions = 0;

		// Deletes every object, animator, image and texture, empties the texts and clears
		// the root, the focus and the loaded flag.
		void _deleteResources();
		// Deletes every object the dataset holds, trees from the top.
		void _deleteObjects();
		// Whether this very object or animator is registered here.
		bool _holds(BaseObject* member) const;
		// Drops a member from the maps, its focus and the root, children untouched.
		void _forget(BaseObject* member);
		// Deletes every texture and empties the map.
		void _deleteTextures();
		// Points every image of other datasets that refers into this one at the null image.
		void _releaseForeignReferences();
		// Enters a file into the include stack; a file already in it, too deep an include or
		// one file too many in the load raises.
		void _enterFile(const qstr& filename);
		// Why the file lies outside the folder limit, by its name or where its links lead; empty
		// when it lies inside (or there is no limit).
		qstr _outsideFolderLimit(const qstr& filename) const;
		// Raises when the file lies outside the folder limit.
		void _checkFolderLimit(const qstr& filename, const char* what) const;

		// Composite text keys.

		// The argument text as argument texts: keys looked up, "{literal}" groups kept.
		bool _processArgs(const qustr& argText, qarray<qustr>& args);
		// The texts of blank-separated keys.
		qarray<qustr> _getArgTexts(const qustr& words);
		// Expands "%f" sub-formats and orders the arguments for the plain "%s" format left.
		static bool _preprocessFormat(qarray<qustr> args, qustr& format2, qarray<qustr>& args2, qustr format);
		// Puts the arguments in place of "%s" and turns "%%" into "%".
		static bool _processFormat(qarray<qustr> args, qstr& result, qustr format);
		// The "%s" of a format, each counted from the end of the previous one.
		static bool _findFormatArgs(qarray<int>& positions, qustr format);
	};
}
