#pragma once
// Stand-ins for the engine object classes that the engine core uses, with the names and
// the little behaviour the core relies on; the real classes replace this file.

#include <quarn/qdeque.h>
#include <quarn/qstr.h>
#include <tovanui/Dataset.h>
#include <tovanui/Image.h>
#include <tovanui/ImageBox.h>
#include <tovanui/Object.h>
#include <tovanvideo/VideoObject.h>

class KelmImageBox : public tovanui::ImageBox
{
public:
	explicit KelmImageBox(const qstr& name) : tovanui::ImageBox(name) { }
};

// The engine's video object; the scene switch collects these to create their clips.
class KelmVideoObject : public tovanvideo::VideoObject
{
public:
	explicit KelmVideoObject(const qstr& name) : tovanvideo::VideoObject(name) { }
	qstr getClassName() const override { return "kelm.VideoObject"; }
};

// Accepts dragged inventory items.
class ItemReceiver : public tovanui::Object
{
public:
	explicit ItemReceiver(const qstr& name) : tovanui::Object(name) { }
	qstr getClassName() const override { return "kelm.ItemReceiver"; }
};

// Destroys its parent once its delay has passed.
class ObjectDestructor : public tovanui::Object
{
public:
	explicit ObjectDestructor(const qstr& name) : tovanui::Object(name) { }
	qstr getClassName() const override { return "kelm.ObjectDestructor"; }
	float delay = 0.0f;
};

// A colour-coded hotspot map, named after its file; the file is read on first use.
class ActionMap
{
public:
	explicit ActionMap(const qstr& path);
	virtual ~ActionMap() = default;
	void unload() { }
	// Whether the mask is in memory.
	bool isLoaded() const { return false; }
	qstr name;
	qstr path;
	// Seconds until the chapter unloads the map's mask.
	float idleTimer = 0.0f;
};

namespace kelm
{
	// A one-colour image for a name beginning "0x".
	class ColorImage : public tovanui::Image
	{
	public:
		explicit ColorImage(const qstr& name) : tovanui::Image(nullptr, name, vekta::Rectangle(0.0f, 0.0f, 1.0f, 1.0f)) { }
		// Unregisters colour images unused for more than 5 seconds.
		static void updateAll(float) { }
	};
}

namespace Inventory
{
	qstr getSelectedItem();
	void selectItem(const qstr& name);
}

namespace LoopSound
{
	void updateAll(float seconds);
	// 0 seconds: destroyDatasetSounds.
	void fadeOutAll(tovanui::Dataset* dataset, float seconds);
	void destroyDatasetSounds(tovanui::Dataset* dataset);
	void destroyAll();
	// The routine of the engine's loop-sound start thread.
	void starter();
}

// One queued dialog line or reply; performed by the session, then deleted.
class DialogItem
{
public:
	virtual ~DialogItem() = default;
	virtual void perform() { }
};

namespace DialogManager
{
	// The first queued item, removed; an empty queue raises the container index error.
	DialogItem* popItem();
	void syncSequence();
	void clearItems();
	// The queue the stand-in keeps.
	extern qdeque<DialogItem*> items;
}
