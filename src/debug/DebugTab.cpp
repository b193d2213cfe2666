/*
 * Builds the pieces of the debug window's tabs in the interface datasets and measures the memory
 * that textures, videos and sounds take, for the tabs to show. A tab's activate colours its button
 * and builds its content under the object "debugui_root" through createContent; deactivate
 * restores the colour and destroys that content, so content exists only while the tab is shown.
 * The create helpers register each object with a dataset and attach it to a parent in one call.
 * updateListBox refreshes lists while keeping their scroll position. The memory helpers return 0
 * or -1 when nothing is loaded.
 */
#include "debug/DebugTab.h"

#include <algorithm>

#include <mirl/AudioManager.h>
#include <mirl/Buffer.h>
#include <mirl/Player.h>
#include <mirl/Sound.h>
#include <mirl/mirlMain.h>
#include <panelkit/ListBox.h>
#include <theoraplayback/FrameQueue.h>
#include <theoraplayback/VideoClip.h>
#include <tovan/Texture.h>
#include <tovan/SystemInfo.h>
#include <tovanui/Container.h>
#include <tovanui/Dataset.h>
#include <tovanui/ImageBox.h>
#include <tovanui/Label.h>
#include <tovanui/MemberCallbackEvent.h>
#include <tovanui/ScrollArea.h>
#include <tovanui/ScrollBarH.h>
#include <tovanui/TextImageButton.h>
#include <tovanui/Texture.h>

#include "Session.h"
#include "SessionCollect.h"
#include "objects/KelmVideoObject.h"
#include "ui/CodeObjects.h"
#include "ui/UI.h"

namespace
{
	// activate and deactivate set these as the button's text colour, and isActive reads the shown
	// one back.
	const tovan::Color shownColor(255, 204, 0, 255);
	const tovan::Color hiddenColor(255, 255, 255, 255);

	void destroyTree(tovanui::Object* root)
	{
		// Objects registered with a dataset are destroyed through it; unregistered ones are
		// deleted directly.
		tovanui::Dataset* dataset = root->getDataset();
		if (dataset != nullptr)
		{
			dataset->destroyObjects(root);
		}
		else
		{
			delete root;
		}
	}
}

DebugTab::DebugTab(const qstr& name) : name(name)
{
}

DebugTab::~DebugTab()
{
}

void DebugTab::onButtonClick(tovanui::EventArgs*)
{
}

tovanui::TextImageButton* DebugTab::createButton(float x, float y, float height, const qstr& caption, tovanui::Object* parent)
{
	// The name comes from the caption, so two buttons with the same caption share a name.
	tovanui::TextImageButton* result = new tovanui::TextImageButton("debugui_btn_" + caption);
	result->setRect(x, y, 3.0f * height, height);
	// Registered in the parent's dataset, whereas setupButton uses the interface's dataset.
	parent->getDataset()->registerObjects(result);
	result->setImageByName("0x303030DF");
	result->setHoverImageByName("0xAFAFAF7F");
	result->setPushedImageByName("0xFFFFFF7F");
	result->setFont("debug");
	result->setHorzFormatting(fenro::Horizontal::CENTER);
	parent->addChild(result);
	result->setText(caption);
	// Clicks go to this tab's onButtonClick, which does nothing in DebugTab itself.
	result->registerEvent(tovanui::Event::Click, new tovanui::MemberCallbackEvent<DebugTab>(this, &DebugTab::onButtonClick));
	return result;
}

void DebugTab::setupButton(tovanui::TextImageButton* button, tovanui::Object* parent)
{
	UI::instance->getDataset()->registerObjects(button);
	button->setImageByName("0x303030DF");
	button->setHoverImageByName("0xAFAFAF7F");
	button->setPushedImageByName("0xFFFFFF7F");
	button->setFont("debug");
	button->setHorzFormatting(fenro::Horizontal::CENTER);
	parent->addChild(button);
}

tovanui::Container* DebugTab::createRoot(const qstr& part, tovanui::Object* windowRoot)
{
	// Content starts 50 below the window's top and fills the rest; a window 600 high gives a root
	// 550 high.
	tovanui::Container* root = UIObjects::create<tovanui::Container>(windowRoot->getDataset(), "debugui_" + part + "_root", 0.0f, 50.0f,
		windowRoot->getWidth(), windowRoot->getHeight() - 50.0f);
	windowRoot->addChild(root);
	return root;
}

tovanui::Object* DebugTab::createSideScroll(tovanui::Object* root, float height)
{
	// The Texture and Scene tabs share these names: only one tab's content exists at a time.
	tovanui::Dataset* dataset = root->getDataset();
	tovanui::ScrollArea* area = UIObjects::create<tovanui::ScrollArea>(dataset, "debugui_texture_scrollarea", 0.0f, 0.0f, 800.0f, height);
	area->setProperty("allow_drag", "1");
	root->addChild(area);
	// The area is 800 wide whatever the root's width; the bar sits just below it, at y = height,
	// and is 4 narrower than the root.
	tovanui::ScrollBarH* bar = UIObjects::create<tovanui::ScrollBarH>(dataset, "debugui_texture_scrollbar", 2.0f, height, root->getWidth() - 4.0f, 5.0f);
	bar->setProperty("use_fading", "0");
	root->addChild(bar);
	return area;
}

tovanui::Label* DebugTab::createLabel(const qstr& name, float x, float y, float width, float height, tovanui::Object* parent, const qstr& text)
{
	tovanui::Label* label = UIObjects::create<tovanui::Label>(parent->getDataset(), name, x, y, width, height);
	label->setFont("debug");
	label->setEffect(tovanui::LabelBase::EFFECT_BORDER);
	parent->addChild(label);
	// Empty text leaves the label's text unset.
	if (!text.empty())
	{
		label->setText(text);
	}
	return label;
}

panelkit::ListBox* DebugTab::createListBox(const qstr& part, float x, float y, float width, float height, const qstr& font, tovanui::Object* parent)
{
	tovanui::Dataset* dataset = parent->getDataset();
	// The list sits inside a background box anchored on all sides, at the box's origin and with
	// the box's size.
	tovanui::ImageBox* background = UIObjects::create<tovanui::ImageBox>(dataset, "debugui_" + part + "_bg", x, y, width, height);
	background->setImageByName("0x0000007F");
	UIObjects::anchorAllSides(background);
	parent->addChild(background);
	panelkit::ListBox* list = UIObjects::create<panelkit::ListBox>(dataset, "debugui_" + part + "_listbox", 0.0f, 0.0f, width, height);
	list->setFontName(font);
	background->addChild(list);
	return list;
}

tovanui::Object* DebugTab::createPhoneScroll(const qstr& part, tovanui::Object* root)
{
	// Only idiom 2 gets a scroll area, twice the root's width; any other idiom puts the content on
	// the root directly.
	if (UI::instance->getUIIdiom() != 2)
	{
		return root;
	}
	tovanui::ScrollArea* area = UIObjects::create<tovanui::ScrollArea>(root->getDataset(), "debugui_" + part + "_scrollarea", 0.0f, 0.0f,
		2.0f * root->getWidth(), root->getHeight());
	area->setProperty("allow_drag", "1");
	root->addChild(area);
	return area;
}

tovanui::Label* DebugTab::createStatsColumn(const qstr& name, tovanui::Object* parent)
{
	float pw = parent->getWidth();
	float ph = parent->getHeight();
	// The column takes the right third of the parent: for a parent 900 wide, x = 600 and the width
	// is 295; the stats text starts at y 40 and ends 5 above the bottom.
	DebugTab::createLabel(name + "_label", pw * 2.0f / 3.0f, 5.0f, pw / 3.0f - 5.0f, 30.0f, parent, "Stats:");
	tovanui::Label* stats = DebugTab::createLabel(name, pw * 2.0f / 3.0f, 40.0f, pw / 3.0f - 5.0f, ph - 45.0f, parent);
	stats->setHorzFormatting(fenro::Horizontal::RIGHT_WRAPPED);
	stats->setVertFormatting(fenro::Vertical::TOP);
	return stats;
}

void DebugTab::showText(const qstr& labelName, const qstr& text)
{
	tovanui::Label* label = UI::instance->getDataset()->getObject<tovanui::Label>(labelName);
	// The text is set only when it changes, so per-frame refreshes with the same text leave the
	// label alone.
	if (label->getText() != text)
	{
		label->setText(text);
	}
}

tovanui::TextImageButton* DebugTab::createDebugButton(const qstr& name, float x, float y, float width, float height, const qstr& text,
	tovanui::Object* parent)
{
	tovanui::TextImageButton* button = new tovanui::TextImageButton(name);
	button->setRect(x, y, width, height);
	DebugTab::setupButton(button, parent);
	button->setText(text);
	return button;
}

void DebugTab::activate()
{
	if (this->button != nullptr)
	{
		this->button->setTextColor(shownColor);
	}
	tovanui::Object* windowRoot = UI::instance->getDataset()->getObject("debugui_root");
	this->content = this->createContent(windowRoot);
}

void DebugTab::deactivate()
{
	if (this->button != nullptr)
	{
		this->button->setTextColor(hiddenColor);
	}
	if (this->content != nullptr)
	{
		tovanui::Object* old = this->content;
		// The field is cleared before destruction, so the tab never holds a pointer into a tree
		// being destroyed.
		this->content = nullptr;
		destroyTree(old);
	}
}

bool DebugTab::isActive() const
{
	// The compared text is shownColor's components in hex, so a tab counts as active while its
	// button carries activate's colour; without a button it is never active.
	return (this->button != nullptr && this->button->getTextColor().hex() == "FFCC00FF");
}

void DebugTab::inactiveUpdate(float)
{
}

void DebugTab::forgetButton()
{
	this->button = nullptr;
}

bool DebugTab::updateListBox(panelkit::ListBox* list, const qarray<qstr>& rows)
{
	int count = list->getItemCount();
	// With the same row count, rows are updated in place; with a different count, the list is
	// rebuilt.
	if (count == (int)rows.size())
	{
		for (int i = 0; i < count; ++i)
		{
			if (list->getItem(i) != rows[i])
			{
				// One row per call: callers refresh often, so lists converge within frames.
				list->setItemText(i, rows[i]);
				return true;
			}
		}
		return false;
	}
	tovanui::ScrollArea* area = list->getScrollArea();
	// The area's y is minus the scroll offset; it is read before clearing, and the area is fetched
	// again afterwards.
	float offset = (area != nullptr ? -area->getY() : 0.0f);
	// Clearing also drops the selection.
	list->clearItems();
	for (int i = 0; i < (int)rows.size(); ++i)
	{
		list->insertItem(rows[i], i);
	}
	area = list->getScrollArea();
	if (area != nullptr)
	{
		// Clamps the old offset into the new content: with an area 500 high, a list 200 high and
		// an old offset of 400, 200 > 500 - 400, so the offset becomes 300, the bottom; a list
		// taller than its area goes back to 0.
		float restored = std::max(offset, 0.0f);
		if (list->getHeight() > area->getHeight())
		{
			restored = 0.0f;
		}
		else if (list->getHeight() > area->getHeight() - restored)
		{
			restored = area->getHeight() - list->getHeight();
		}
		area->setY(-restored);
	}
	return true;
}

vekta::Vector2 DebugTab::getScale()
{
	tovanui::Object* root = (tovanui::Object*)UI::instance->getRootObject();
	float dpi = tovan::getSystemInfo().displayDpi;
	vekta::Vector2 s = root->getDerivedScale();
	float rw = root->getWidth();
	float rh = root->getHeight();
	// Both factors divide 9 by the root's derived size over the display DPI and multiply by the
	// root's height over 768; x also carries the root's width-to-height ratio.
	return vekta::Vector2((rw / rh * 9.0f) / (rw * s.x / dpi) * (rh / 768.0f), 9.0f / (rh * s.y / dpi) * (rh / 768.0f));
}

void DebugTab::induceMemoryWarning(tovanui::EventArgs*)
{
	// Lets a debug button trigger the interface's low-memory handling.
	UI::instance->onLowMemoryWarning();
}

int64_t DebugTab::textureBytes(tovan::Texture* texture, bool* ramOnly)
{
	if (ramOnly != nullptr)
	{
		*ramOnly = false;
	}
	// The uploaded size takes precedence; the RAM size is only the fallback, which is flagged
	// through ramOnly.
	int64_t bytes = texture->getCurrentVRamSize();
	if (bytes != 0)
	{
		return bytes;
	}
	// Non-zero only while decoded data waits for upload.
	bytes = texture->getCurrentAsyncRamSize();
	if (bytes != 0 && ramOnly != nullptr)
	{
		*ramOnly = true;
	}
	return bytes;
}

int DebugTab::VideoFigures::readyPercent() const
{
	// An object without a clip, or a queue still empty, has no share to show.
	if (this->frames <= 0)
	{
		return 0;
	}
	// Rounds up, so any ready frame shows at least 1%: 1 ready of 3 gives (100 + 2) / 3 = 34.
	return (this->ready * 100 + this->frames - 1) / this->frames;
}

DebugTab::VideoFigures DebugTab::videoFigures(KelmVideoObject* object)
{
	VideoFigures result;
	theoraplayback::VideoClip* clip = object->getClip();
	if (clip != nullptr)
	{
		result.frames = (clip->getFrameQueue() != nullptr ? clip->getFrameQueue()->getSize() : 0);
		result.ready = clip->getNumReadyFrames();
		result.alphaHalf = clip->getUseAlpha();
		// With alpha, only half of the clip's width counts as picture width.
		result.width = (result.alphaHalf ? clip->getWidth() / 2 : clip->getWidth());
		result.height = clip->getHeight();
	}
	int64_t channels = (object->getProperty("video_alpha") == "1" ? 4 : 3);
	// 8 frames of 640 by 360 at 3 channels give 5,529,600 bytes; the channel count comes from the
	// object's video_alpha property, not from the clip.
	result.bytes = (int64_t)result.frames * result.width * result.height * channels;
	tovanui::Texture* texture = object->getCurrentTexture();
	if (texture != nullptr && texture->getRenderTexture() != nullptr)
	{
		// The render texture's VRAM size is counted twice.
		result.bytes += 2 * (int64_t)texture->getRenderTexture()->getCurrentVRamSize();
	}
	return result;
}

qarray<KelmVideoObject*> DebugTab::collectVideoObjects()
{
	qarray<KelmVideoObject*> result;
	// Empty when there is no interface or no root.
	if (UI::instance != nullptr && UI::instance->getRootObject() != nullptr)
	{
		Session::collectObjectsOfType(UI::instance->getRootObject(), result);
	}
	return result;
}

int64_t DebugTab::soundBytes(mirl::Sound* sound)
{
	mirl::Buffer* buffer = sound->getBuffer();
	if (buffer == nullptr || !buffer->isLoaded())
	{
		// -1 sets a sound without a loaded buffer apart from any real size.
		return -1;
	}
	return buffer->getSize();
}

int64_t DebugTab::streamedPlayerBytes(mirl::Player* player)
{
	mirl::Sound* sound = player->getSound();
	// Only a playing player of a streamed sound reports a size; every other case gives -1.
	if (sound == nullptr || sound->getBuffer() == nullptr || sound->getBuffer()->getMode() != mirl::STREAMED || !player->isPlaying())
	{
		return -1;
	}
	// The player's own buffer is preferred over the sound's.
	mirl::Buffer* buffer = (player->getBuffer() != nullptr ? player->getBuffer() : sound->getBuffer());
	if (buffer->getMode() == mirl::STREAMED)
	{
		// The window refilled while playing, not the whole decoded sound.
		return buffer->getDataSize();
	}
	return buffer->getSize();
}
