#pragma once
// A page of the debug window. The tab owns its caption, its button in the window's tab row
// and, while it is the shown tab, a tree of GUI objects under the window root. Whether it is
// shown is kept in its button's text colour and nowhere else, so the window never disagrees
// with the tab about it.

#include <cstdint>

#include <quarn/qarray.h>
#include <quarn/qstr.h>
#include <vekta/Vector2.h>

namespace tovanui
{
	class Container;
	class EventArgs;
	class Label;
	class Object;
	class TextImageButton;
}

namespace panelkit
{
	class ListBox;
}

namespace tovan
{
	class Texture;
}

namespace mirl
{
	class Player;
	class Sound;
}

class KelmVideoObject;

class DebugTab
{
public:
	DebugTab(const qstr& name);
	virtual ~DebugTab();
	DebugTab(const DebugTab&) = delete;
	DebugTab& operator=(const DebugTab&) = delete;

	// The tab's own reaction to its button; the window replaces the button's handler.
	virtual void onButtonClick(tovanui::EventArgs* args);
	// Creates the tab button with the tab's caption and keeps it.
	virtual tovanui::TextImageButton* createButton(float x, float y, float height, tovanui::Object* parent) = 0;
	// Marks the button and builds the content under the window root "debugui_root".
	virtual void activate();
	// Unmarks the button and destroys the content.
	virtual void deactivate();
	virtual bool isActive() const;
	// Builds the tab's content under the window root and returns its root.
	virtual tovanui::Object* createContent(tovanui::Object* windowRoot) = 0;
	// Every frame while shown.
	virtual void update(float seconds) = 0;
	// Every frame while not shown, and for all tabs while the window is closed.
	virtual void inactiveUpdate(float seconds);
	// The window's objects are being destroyed: the button is gone.
	virtual void forgetButton();

	qstr getName() const { return this->name; }
	tovanui::Object* getContent() const { return this->content; }
	tovanui::TextImageButton* getButton() const { return this->button; }

	// The debug button look for a button already created and placed: registered in the
	// user-interface dataset, the three images, font "debug", centred text, child of the parent.
	static void setupButton(tovanui::TextImageButton* button, tovanui::Object* parent);
	// Brings the list's rows towards the texts: one differing row per call while the counts
	// match, else a rebuild that keeps the scroll position. True when anything changed.
	static bool updateListBox(panelkit::ListBox* list, const qarray<qstr>& rows);
	// The pixel-independent scale of the debug window.
	static vekta::Vector2 getScale();
	// "Induce memory warning": what the system does when it runs short of memory.
	void induceMemoryWarning(tovanui::EventArgs* args);

	// Memory figures shared by the tabs, in bytes. Each accessor used here takes the texture's
	// or buffer's own lock, so none is held around them (the locks are not re-entrant).
	// A texture in video memory, else its decoded data waiting for upload (ramOnly set then).
	static int64_t textureBytes(tovan::Texture* texture, bool* ramOnly = nullptr);
	// A video object's frame queue plus its two frame textures; also the queue's counts.
	struct VideoFigures
	{
		int frames = 0;
		int ready = 0;
		int width = 0;
		int height = 0;
		bool alphaHalf = false;
		int64_t bytes = 0;
		// Ready frames per hundred, rounded up; 0 for an empty queue.
		int readyPercent() const;
	};
	static VideoFigures videoFigures(KelmVideoObject* object);
	// The engine video objects under the user-interface root.
	static qarray<KelmVideoObject*> collectVideoObjects();
	// A sound whose buffer is loaded; -1 otherwise.
	static int64_t soundBytes(mirl::Sound* sound);
	// A manual player playing a streamed sound; -1 otherwise.
	static int64_t streamedPlayerBytes(mirl::Player* player);

	// Content builders; every object is registered in the parent's dataset before it is attached.
	// The content root "debugui_<part>_root" below the tab row, over the rest of the window.
	static tovanui::Container* createRoot(const qstr& part, tovanui::Object* windowRoot);
	// Narrow screens scroll the content sideways: a scroll area 800 wide and a thin bar at
	// the bottom of the root; the area is returned as the new content parent.
	static tovanui::Object* createSideScroll(tovanui::Object* root, float height);
	// A label in the debug font with a border, and its text.
	static tovanui::Label* createLabel(const qstr& name, float x, float y, float width, float height, tovanui::Object* parent,
		const qstr& text = qstr());
	// A list box "debugui_<part>_listbox" filling a dark background "debugui_<part>_bg".
	static panelkit::ListBox* createListBox(const qstr& part, float x, float y, float width, float height, const qstr& font,
		tovanui::Object* parent);
	// On phones the content is a double-wide page that scrolls: a scroll area
	// "debugui_<part>_scrollarea" becomes the content parent; elsewhere the root stays it.
	static tovanui::Object* createPhoneScroll(const qstr& part, tovanui::Object* root);
	// The right-hand third: the caption "Stats:" over the statistics label "<name>", which is returned.
	static tovanui::Label* createStatsColumn(const qstr& name, tovanui::Object* parent);
	// Sets the label's text only when it differs, so an unchanged text is not laid out again.
	static void showText(const qstr& labelName, const qstr& text);
	// A button with the debug look and its caption.
	static tovanui::TextImageButton* createDebugButton(const qstr& name, float x, float y, float width, float height, const qstr& text,
		tovanui::Object* parent);

protected:
	qstr name;
	tovanui::Object* content = nullptr;
	tovanui::TextImageButton* button = nullptr;

	// The tab button "debugui_btn_" + caption, three times as wide as high, in the parent's
	// dataset; its "Click" calls onButtonClick.
	tovanui::TextImageButton* createButton(float x, float y, float height, const qstr& caption, tovanui::Object* parent);
};
