/*
 * Runs a scroll bar that lives in a Container and mirrors and moves the container's ScrollArea
 * along one axis: x and width when _axis() is 0, y and height otherwise. With a skin name it
 * creates four ImageButton children (background, slider, forward, backward), lays them out and
 * sizes the slider from the area. A ScrollBarButton attached for the same part takes over from the
 * skin button and hides it. Without a skin it draws a plain filled bar that fades after scrolling
 * stops. Scroll amounts either move the area at once or, with inertia, become a glide speed on the
 * area that gridSize can snap to grid steps.
 */
#include "tovanui/ScrollBar.h"

#include <math.h>

#include <quarn/qlog.h>
#include <quarn/qmath.h>
#include <tovan/RenderSystem.h>
#include <tovan/tovanMain.h>
#include <tovan/tovanUtil.h>

#include "tovanui/Container.h"
#include "tovanui/Dataset.h"
#include "tovanui/Event.h"
#include "tovanui/ScrollArea.h"
#include "tovanui/ScrollBarButtonBackground.h"
#include "tovanui/ScrollBarButtonBackward.h"
#include "tovanui/ScrollBarButtonForward.h"
#include "tovanui/ScrollBarButtonSlider.h"
#include "tovanui/ScrollBarH.h"
#include "tovanui/ScrollBarV.h"
#include "tovanui/tovanuiMain.h"

namespace tovanui
{
	// Starting gridSize for every bar made afterwards; at zero or below, no grid snapping takes
	// place.
	float ScrollBar::defaultGridSize = 0.0f;

	namespace
	{
		// Returns 1, -1 or 0, so a zero amount or speed yields zero wherever it is multiplied in.
		float sign(float value)
		{
			return (value > 0.0f ? 1.0f : (value < 0.0f ? -1.0f : 0.0f));
		}

		// The glide speed that covers the distance (in offset units) at the deceleration.
		float glideSpeedFor(float distance, float inertia)
		{
			// Follows from distance = speed² / (2 · inertia), with the speed's sign opposite to
			// the distance. Example: distance 100 at inertia 2000 gives -sqrt(400000), about
			// -632.5.
			return -sign(distance) * sqrtf(fabsf(distance) * 2.0f * inertia);
		}
	}

	// Buttons start empty; _rebuildSkin creates the skin buttons once a skin is set.
	ScrollBar::ScrollBar(const qstr& name) :
		Object(name), gridSize(defaultGridSize), useFading(true), heightHide(true), useStretchedSlider(true),
		customButtons{ nullptr, nullptr, nullptr, nullptr }, skinButtons{ nullptr, nullptr, nullptr, nullptr },
		fadeTimer(0.0f)
	{
	}

	// Copies the settings but no buttons and restarts the fade. The copy gets its own skin buttons
	// when it is attached with a dataset (see notifyEvent).
	ScrollBar::ScrollBar(const ScrollBar& other) :
		Object(other), skin(other.skin), gridSize(other.gridSize), useFading(other.useFading),
		heightHide(other.heightHide), useStretchedSlider(other.useStretchedSlider),
		customButtons{ nullptr, nullptr, nullptr, nullptr }, skinButtons{ nullptr, nullptr, nullptr, nullptr },
		fadeTimer(0.0f)
	{
	}

	ScrollBar::~ScrollBar()
	{
		// A bar deleted while attached must not stay known to its container.
		Container* container = this->_getContainer();
		// The container's getters return their own bar types, so each result is cast to ScrollBar
		// to compare it with this.
		if (container != nullptr && (ScrollBar*)container->getScrollBarV() == this)
		{
			container->setScrollBarV(nullptr);
		}
		if (container != nullptr && (ScrollBar*)container->getScrollBarH() == this)
		{
			container->setScrollBarH(nullptr);
		}
	}

	qstr ScrollBar::getClassName() const
	{
		return "ScrollBar";
	}

	// Null when there is no parent or the parent is not a Container; most methods then do nothing.
	Container* ScrollBar::_getContainer() const
	{
		return dynamic_cast<Container*>(this->parent);
	}

	ScrollArea* ScrollBar::_getArea() const
	{
		Container* container = this->_getContainer();
		return (container != nullptr ? container->getScrollArea() : nullptr);
	}

	// An attached custom button for the part wins over the skin one.
	ImageButton* ScrollBar::getButton(Part part) const
	{
		return (this->customButtons[part] != nullptr ? this->customButtons[part] : this->skinButtons[part]);
	}

	// Measures along the axis.

	float ScrollBar::_along(const vekta::Vector2& value) const
	{
		return (this->_axis() == 0 ? value.x : value.y);
	}

	float ScrollBar::_position(const Object* object) const
	{
		return (this->_axis() == 0 ? object->getX() : object->getY());
	}

	float ScrollBar::_length(const Object* object) const
	{
		return (this->_axis() == 0 ? object->getWidth() : object->getHeight());
	}

	void ScrollBar::_setPosition(Object* object, float value) const
	{
		if (this->_axis() == 0)
		{
			object->setX(value);
		}
		else
		{
			object->setY(value);
		}
	}

	void ScrollBar::_setLength(Object* object, float value) const
	{
		if (this->_axis() == 0)
		{
			object->setWidth(value);
		}
		else
		{
			object->setHeight(value);
		}
	}

	void ScrollBar::_setAreaPosition(ScrollArea* area, float value) const
	{
		Container* container = this->_getContainer();
		// low is the most negative allowed position. Container 250 and area 1000 give -750, so
		// -900 becomes -750 and 20 becomes 0; an area no longer than the container is held at 0.
		float low = fminf(this->_length(container) - this->_length(area), 0.0f);
		this->_setPosition(area, fminf(fmaxf(value, low), 0.0f));
	}

	// Notifications and properties.

	void ScrollBar::notifyEvent(const qstr& type, EventArgs* args)
	{
		Object::notifyEvent(type, args);
		// Attaching registers the bar with its container; under any other parent it only logs a
		// warning.
		if (type == Event::AttachedToObject)
		{
			Container* container = this->_getContainer();
			if (container == nullptr)
			{
				qlog::warnf(logTag, "ScrollBar '%s' not attached to object of class Container!", this->name.c_str());
				return;
			}
			this->_registerWithContainer(container, true);
			// A copy arrives without buttons: its skin is built once its images can be found.
			if (this->skin != "" && this->dataset != nullptr)
			{
				this->_rebuildSkin();
			}
		}
		else if (type == Event::RegisteredInDataset)
		{
			// Covers a bar that was attached before it had a dataset.
			if (this->skin != "")
			{
				this->_rebuildSkin();
			}
		}
		else if (type == Event::DetachedFromObject)
		{
			Container* container = this->_getContainer();
			if (container != nullptr)
			{
				// Undoes the registration made on attach.
				this->_registerWithContainer(container, false);
			}
		}
		else if (type == Event::ScrollSkinChanged)
		{
			// Fired by setSkinName; this rebuild does not wait for a dataset.
			this->_rebuildSkin();
		}
	}

	qarray<PropertyDescription> ScrollBar::getPropertyDescriptions() const
	{
		// Built on the first call and shared by every later call from any ScrollBar.
		static qarray<PropertyDescription> descriptions;
		if (descriptions.size() == 0)
		{
			descriptions = Object::getPropertyDescriptions();
			descriptions << PropertyDescription("skin", PropertyDescription::STRING);
			descriptions << PropertyDescription("grid_size", PropertyDescription::FLOAT);
			descriptions << PropertyDescription("use_fading", PropertyDescription::BOOL);
			descriptions << PropertyDescription("height_hide", PropertyDescription::BOOL);
			descriptions << PropertyDescription("use_stretched_slider", PropertyDescription::BOOL);
		}
		return descriptions;
	}

	qstr ScrollBar::getProperty(const qstr& name)
	{
		if (name == "skin")					return this->skin;
		if (name == "grid_size")			return qsprintf("%f", this->gridSize);
		if (name == "use_fading")			return (this->useFading ? "1" : "0");
		if (name == "height_hide")			return (this->heightHide ? "1" : "0");
		if (name == "use_stretched_slider")	return (this->useStretchedSlider ? "1" : "0");
		return Object::getProperty(name);
	}

	bool ScrollBar::setProperty(const qstr& name, const qstr& value)
	{
		// A skin change goes through setSkinName so that the buttons are rebuilt; the other
		// settings take effect on the next update, draw or scroll.
		if (name == "skin")						this->setSkinName(value);
		else if (name == "grid_size")			this->gridSize = value.toFloat();
		else if (name == "use_fading")			this->useFading = value.toBool();
		else if (name == "height_hide")			this->heightHide = value.toBool();
		else if (name == "use_stretched_slider")	this->useStretchedSlider = value.toBool();
		else return Object::setProperty(name, value);
		return true;
	}

	void ScrollBar::setSkinName(const qstr& value)
	{
		this->skin = value;
		this->notifyEvent(Event::ScrollSkinChanged, nullptr);
	}

	// Skin buttons.

	void ScrollBar::_destroySkinButtons()
	{
		for (ImageButton*& button : this->skinButtons)
		{
			if (button == nullptr)
			{
				continue;
			}
			ImageButton* doomed = button;
			// The slot is cleared first, so if removal reports back through _buttonDetached, the
			// slot no longer matches.
			button = nullptr;
			if (doomed->getParent() == this)
			{
				this->removeChild(doomed);
			}
			// Only unregistered from the bar's own dataset.
			if (this->dataset != nullptr && doomed->getDataset() == this->dataset)
			{
				this->dataset->unregisterObjects(doomed);
			}
			delete doomed;
		}
	}

	void ScrollBar::_rebuildSkin()
	{
		// An empty skin name removes the skin buttons; custom buttons stay.
		if (this->skin == "")
		{
			this->_destroySkinButtons();
			return;
		}
		// Each missing skin button is made by its class's factory, under a generated name built
		// from the prefix.
		const struct { Part part; ObjectFactory factory; const char* prefix; } kinds[] =
		{
			{ BACKGROUND, &ScrollBarButtonBackground::createInstance, "tovanui::ScrollButtonBackground" },
			{ SLIDER, &ScrollBarButtonSlider::createInstance, "tovanui::ScrollButtonSlider" },
			{ FORWARD, &ScrollBarButtonForward::createInstance, "tovanui::ScrollButtonForward" },
			{ BACKWARD, &ScrollBarButtonBackward::createInstance, "tovanui::ScrollButtonBackward" },
		};
		for (const auto& kind : kinds)
		{
			if (this->skinButtons[kind.part] == nullptr)
			{
				ImageButton* button = dynamic_cast<ImageButton*>(kind.factory(tovan::generateName(kind.prefix)));
				// Known before it attaches, so that it does not join as a custom button.
				this->skinButtons[kind.part] = button;
				this->registerChild(button);
			}
		}
		const qstr prefix = this->skin + "/";
		// Rows are indexed by Part value, so they must stay in the order BACKGROUND, SLIDER,
		// FORWARD, BACKWARD. The background uses one image for normal, hover and pushed.
		const qstr names[4][3] =
		{
			{ this->getSkinNameBackground(), this->getSkinNameBackground(), this->getSkinNameBackground() },
			{ this->getSkinNameSliderNormal(), this->getSkinNameSliderHover(), this->getSkinNameSliderPushed() },
			{ this->getSkinNameForwardNormal(), this->getSkinNameForwardHover(), this->getSkinNameForwardPushed() },
			{ this->getSkinNameBackwardNormal(), this->getSkinNameBackwardHover(), this->getSkinNameBackwardPushed() },
		};
		for (int part = BACKGROUND; part <= BACKWARD; ++part)
		{
			ImageButton* button = this->skinButtons[part];
			// Each image path is the skin name, a slash and the part's image name.
			button->trySetImageByName(prefix + names[part][0]);
			button->trySetHoverImageByName(prefix + names[part][1]);
			button->trySetPushedImageByName(prefix + names[part][2]);
			// The button takes its image's size before layout, which then stretches the background
			// and places the forward button.
			button->resizeToFitImage();
			this->_refreshSkinVisibility((Part)part);
		}
		// Layout runs first, so _updateBar reads the background's final length and position.
		this->_updateChildren();
		this->_updateBar();
	}

	void ScrollBar::_refreshSkinVisibility(Part part)
	{
		if (this->skinButtons[part] != nullptr)
		{
			// A skin button shows only while no custom button covers its part.
			this->skinButtons[part]->setVisible(this->customButtons[part] == nullptr);
		}
	}

	void ScrollBar::_buttonAttached(Part part, ImageButton* button)
	{
		// Skin buttons report here too on attach; only other buttons are recorded as custom.
		if (button != this->skinButtons[part])
		{
			this->customButtons[part] = button;
		}
		this->_refreshSkinVisibility(part);
	}

	void ScrollBar::_buttonDetached(Part part, ImageButton* button)
	{
		// A custom button leaving lets the skin button show again.
		if (button == this->customButtons[part])
		{
			this->customButtons[part] = nullptr;
		}
		else if (button == this->skinButtons[part])
		{
			// Taken away from outside: the bar must not keep pointing at it.
			this->skinButtons[part] = nullptr;
		}
		this->_refreshSkinVisibility(part);
	}

	void ScrollBar::_updateChildren()
	{
		// Lays out only the skin buttons; custom buttons keep whatever place they are given.
		ImageButton* background = this->skinButtons[BACKGROUND];
		ImageButton* slider = this->skinButtons[SLIDER];
		ImageButton* forward = this->skinButtons[FORWARD];
		ImageButton* backward = this->skinButtons[BACKWARD];
		bool vertical = (this->_axis() == 1);
		float forwardLength = (forward != nullptr ? this->_length(forward) : 0.0f);
		float backwardLength = (backward != nullptr ? this->_length(backward) : 0.0f);
		if (background != nullptr)
		{
			vekta::Rectangle rect = background->getRect();
			if (vertical)
			{
				// The background fills the space between the two end buttons, anchored at both
				// ends so it stretches with the bar. A bar 200 long with 16-long end buttons gives
				// a background at 16 that is 168 long.
				background->setRect(rect.x, backwardLength, this->rect.width, this->rect.height - backwardLength - forwardLength);
				background->setAnchorTop(true);
				background->setAnchorBottom(true);
			}
			else
			{
				background->setRect(backwardLength, rect.y, this->rect.width - backwardLength - forwardLength, this->rect.height);
				background->setAnchorLeft(true);
				background->setAnchorRight(true);
			}
		}
		// The slider and the backward button stay at the leading end, the forward one at the far end.
		for (ImageButton* button : { slider, backward })
		{
			if (button != nullptr)
			{
				(vertical ? button->setAnchorTop(true) : button->setAnchorLeft(true));
				(vertical ? button->setAnchorBottom(false) : button->setAnchorRight(false));
			}
		}
		if (forward != nullptr)
		{
			// The forward button goes to the far end and is anchored there.
			this->_setPosition(forward, this->_length(this) - forwardLength);
			(vertical ? forward->setAnchorTop(false) : forward->setAnchorLeft(false));
			(vertical ? forward->setAnchorBottom(true) : forward->setAnchorRight(true));
		}
	}

	// Scrolling.

	void ScrollBar::_updateBar()
	{
		ImageButton* slider = this->getButton(SLIDER);
		ImageButton* background = this->getButton(BACKGROUND);
		ScrollArea* area = this->_getArea();
		if (slider == nullptr || background == nullptr || area == nullptr)
		{
			return;
		}
		// range is how much of the area does not fit, share is that hidden fraction, and position
		// is the scrolled fraction of range. Example: area 1000 and container 250 give range 750
		// and share 0.75; an area at -375 gives position 0.5.
		float areaLength = this->_length(area);
		float range = areaLength - this->_length(this->parent);
		float share = (areaLength > 0.0f ? range / areaLength : 0.0f);
		float position = (share > 0.0f ? -this->_position(area) / range : 0.0f);
		float backgroundLength = this->_length(background);
		float backgroundPosition = this->_position(background);
		if (slider == this->customButtons[SLIDER])
		{
			float travel = backgroundLength - this->_length(slider);
			// A custom slider keeps its size. It is placed along the background's free travel, or
			// centred when nothing is hidden.
			this->_setPosition(slider, (float)quarn::qround((share > 0.0f ? travel * position : travel * 0.5f) + backgroundPosition));
			return;
		}
		if (share > 0.0f)
		{
			if (this->useStretchedSlider)
			{
				// The stretched slider shows the visible fraction of the track, at least 8 and at
				// most the whole track. A 200-long background with share 0.75 gives 50.
				this->_setLength(slider, fminf(fmaxf((1.0f - share) * backgroundLength, 8.0f), backgroundLength));
			}
			else
			{
				slider->resizeToFitImage();
			}
			// Continuing the example: free travel 150 times position 0.5 puts the slider 75 past
			// the background's start, rounded to a whole unit.
			this->_setPosition(slider, (float)quarn::qround((backgroundLength - this->_length(slider)) * position + backgroundPosition));
			return;
		}
		// When the content fits, the slider fills the track, or keeps its image size, at the
		// track's start.
		if (this->useStretchedSlider)
		{
			this->_setLength(slider, backgroundLength);
		}
		else
		{
			slider->resizeToFitImage();
		}
		this->_setPosition(slider, backgroundPosition);
	}

	void ScrollBar::_grabSlider()
	{
		ImageButton* slider = this->getButton(SLIDER);
		if (slider != nullptr)
		{
			// Records where the cursor grabbed the slider, in the slider's own space. onMouseMove
			// subtracts it so the slider does not jump to the cursor.
			this->grabOffset = slider->transformToLocalSpace(getCursorPosition());
		}
	}

	bool ScrollBar::onMouseMove()
	{
		ImageButton* slider = this->getButton(SLIDER);
		ImageButton* background = this->getButton(BACKGROUND);
		if (slider != nullptr && background != nullptr && slider->isPushed())
		{
			// Only while the slider is pushed. The point is where the slider's start should be,
			// relative to the background.
			vekta::Vector2 point = background->transformToLocalSpace(getCursorPosition()) - this->grabOffset;
			this->_moveScrollBar(point.x, point.y);
		}
		// Never reports the move as handled.
		return false;
	}

	void ScrollBar::onMouseCancel(tovan::Key keyCode)
	{
		(void)keyCode;
	}

	void ScrollBar::_moveScrollBar(float x, float y)
	{
		ImageButton* slider = this->getButton(SLIDER);
		ImageButton* background = this->getButton(BACKGROUND);
		ScrollArea* area = this->_getArea();
		if (slider == nullptr || background == nullptr || area == nullptr)
		{
			return;
		}
		// range is the hidden length of the area; travel is the free length of the track.
		float range = this->_length(area) - this->_length(this->parent);
		float travel = this->_length(background) - this->_length(slider);
		// A slider that fills its track, or content that fits, has nowhere to go.
		if (travel <= 0.0f || range <= 0.0f)
		{
			return;
		}
		// Maps track position to area offset. Range 750, travel 150 and a slider 75 along give
		// offset 375 and an area at -375, which is then clamped and reflected back on the bar.
		float offset = (float)quarn::qround(range * this->_along(vekta::Vector2(x, y)) / travel);
		this->_setAreaPosition(area, -offset);
		this->_updateBar();
	}

	float ScrollBar::_calcScrollJump(float x, float y, float width, float height)
	{
		ScrollArea* area = this->_getArea();
		float along = this->_along(vekta::Vector2(x, y));
		float length = this->_along(vekta::Vector2(width, height));
		if (this->getButton(SLIDER) == nullptr || area == nullptr || length <= 0.0f)
		{
			return 0.0f;
		}
		float areaLength = this->_length(area);
		float containerLength = this->_length(this->parent);
		// target is the area offset matching the clicked point: a click 100 along a 200-long
		// background over a 1000-long area points at 500.
		float target = along / length * areaLength;
		float current = -this->_position(area);
		if (current > target)
		{
			// A click before the current offset gives a page back, but no further than offset 0.
			return fmaxf(-containerLength, -current);
		}
		// Otherwise a page forward, no further than the end. Current 0, container 250 and area
		// 1000 give min(250, 750) = 250.
		return fminf(containerLength, areaLength - containerLength - current);
	}

	float ScrollBar::_calcScrollMove(float x, float y)
	{
		// Scales the value on the bar's axis by 32 and rounds it.
		return (float)quarn::qround(this->_along(vekta::Vector2(x, y)) * 32.0f);
	}

	void ScrollBar::_resetGlideOrigin()
	{
		ScrollArea* area = this->_getArea();
		if (area == nullptr)
		{
			return;
		}
		vekta::Vector2 speed = area->getDragSpeed();
		vekta::Vector2 origin = area->getLastScrollOffset();
		vekta::Vector2 timer = area->getDragTimer();
		vekta::Vector2 offset = area->getScrollOffset();
		// On an axis with no glide running, the glide origin moves to the current offset and its
		// timer restarts, so a new glide starts from where the area is now.
		if (speed.x == 0.0f)
		{
			origin.x = offset.x;
			timer.x = 0.0f;
		}
		if (speed.y == 0.0f)
		{
			origin.y = offset.y;
			timer.y = 0.0f;
		}
		area->setLastScrollOffset(origin);
		area->setDragTimer(timer);
	}

	void ScrollBar::addScrollValue(float amount)
	{
		ScrollArea* area = this->_getArea();
		if (area == nullptr)
		{
			return;
		}
		float inertia = area->getInertia();
		if (inertia <= 0.0f)
		{
			// Without inertia the area moves at once; a positive amount lowers its position,
			// clamped as usual.
			this->_setAreaPosition(area, this->_position(area) - amount);
			this->_updateBar();
			return;
		}
		this->_resetGlideOrigin();
		int axis = this->_axis();
		vekta::Vector2 speed = area->getDragSpeed();
		float v = this->_along(speed);
		if (v != 0.0f)
		{
			// What the running glide still had to go is added to the new scroll.
			float stop = fabsf(v / inertia);
			float t = this->_along(area->getDragTimer());
			float s = (v >= 0.0f ? 1.0f : -1.0f);
			// Total glide distance v²/(2·inertia) minus what time t already covered, in the sign
			// of v. Example: v -400, inertia 1000 and t 0.1 give total -80, covered -35 and
			// remaining -45, so an amount of 100 becomes 145.
			float remaining = s * inertia * stop * stop * 0.5f - (t * v - s * inertia * t * t * 0.5f);
			amount -= (float)quarn::qround(remaining);
			// The combined amount restarts from the current offset, on this axis only.
			vekta::Vector2 origin = area->getLastScrollOffset();
			vekta::Vector2 timer = area->getDragTimer();
			vekta::Vector2 offset = area->getScrollOffset();
			(axis == 0 ? origin.x : origin.y) = this->_along(offset);
			(axis == 0 ? timer.x : timer.y) = 0.0f;
			area->setLastScrollOffset(origin);
			area->setDragTimer(timer);
		}
		else if (this->gridSize > 0.0f && fabsf(amount) < this->gridSize)
		{
			// A resting bar with a grid never glides less than one grid step: 10 with grid 50
			// becomes 50, and a zero amount stays zero.
			amount = sign(amount) * this->gridSize;
		}
		(axis == 0 ? speed.x : speed.y) = glideSpeedFor(amount, inertia);
		area->setDragSpeed(speed);
		// The speed just set is then snapped to the grid.
		this->_adjustDragSpeed();
		this->_updateBar();
	}

	void ScrollBar::_adjustDragSpeed()
	{
		ScrollArea* area = this->_getArea();
		float g = this->gridSize;
		// Acts only with a positive grid and positive inertia; otherwise the glide speed is left
		// as set.
		if (g <= 0.0f || area == nullptr || area->getInertia() <= 0.0f)
		{
			return;
		}
		float inertia = area->getInertia();
		vekta::Vector2 speed = area->getDragSpeed();
		float v = this->_along(speed);
		// travel is the distance the current speed glides before stopping, signed opposite to the
		// speed, as in glideSpeedFor.
		float travel = (v == 0.0f ? 0.0f : -sign(v) * v * v * 0.5f / inertia);
		float last = this->_along(area->getLastScrollOffset());
		// past is how far the glide origin sits from its nearest grid line.
		float past = last - quarn::qround(last / g) * g;
		float target;
		if (this->_length(this->parent) > g)
		{
			// Rounds the travel to whole grid steps and subtracts past. Grid 50, travel 145 and
			// past -20 give 150 + 20 = 170.
			target = (float)quarn::qround(quarn::qround(travel / g) * g - past);
		}
		else
		{
			// A container no longer than one grid step: on to the next line in the direction of travel.
			float a = fabsf(past);
			if (a == 0.0f)
			{
				// The origin is on a line, so the glide takes one full step in the travel
				// direction.
				target = sign(travel) * g;
			}
			else if (a > fabsf(travel) || sign(travel) != sign(past))
			{
				// If the glide is too short to reach the next line, or heads the other way, it
				// goes back to the nearest line.
				target = -past;
			}
			else
			{
				// Otherwise the glide runs on to the next line ahead. Grid 50, past 20 and travel
				// 30 give 50 - 20 = 30.
				target = sign(travel) * fmodf(g - fmodf(a, g), g);
			}
		}
		(this->_axis() == 0 ? speed.x : speed.y) = glideSpeedFor(target, inertia);
		area->setDragSpeed(speed);
	}

	bool ScrollBar::_checkAreaSize()
	{
		ScrollArea* area = this->_getArea();
		if (area == nullptr)
		{
			return true;
		}
		// True when the area is longer than the container, or when there is no area.
		return (this->_length(area) > this->_length(this->parent));
	}

	// The plain look.

	void ScrollBar::update(float timeDelta)
	{
		Object::update(timeDelta);
		// Runs every frame, so the skinned slider follows the area however it was moved.
		this->_updateBar();
		// The fade countdown runs only for the plain look with an area, and it may go below zero.
		if (this->skin == "" && this->_getArea() != nullptr && this->fadeTimer > 0.0f)
		{
			this->fadeTimer -= timeDelta;
		}
	}

	void ScrollBar::draw()
	{
		ScrollArea* area = this->_getArea();
		if (this->skin != "" || area == nullptr)
		{
			return;
		}
		if (area->isDragging() || area->isScrolling())
		{
			// Any drag or scroll in progress restores the full fade time of 1.
			this->fadeTimer = 1.0f;
		}
		// The bar is hidden once faded out, or with heightHide while the content fits.
		if ((this->useFading && this->fadeTimer <= 0.0f) || (this->heightHide && !this->_checkAreaSize()))
		{
			return;
		}
		tovan::Color color = this->getDrawColor();
		if (this->useFading && this->fadeTimer < 0.25f)
		{
			// The last quarter fades the alpha linearly: 0.125 left halves it.
			color.a = (unsigned char)fminf(fmaxf(color.a * this->fadeTimer * 4.0f, 0.0f), 255.0f);
		}
		tovan::renderSystem->drawFilledRect(this->_getBarDrawRect(), color);
	}

	vekta::Rectangle ScrollBar::_getBarDrawRect()
	{
		vekta::Rectangle result = this->getDrawRect();
		ScrollArea* area = this->_getArea();
		// The plain bar's full rectangle is returned when there is nothing to scroll.
		if (this->skin != "" || area == nullptr || !(this->_length(area) > this->_length(this->parent)))
		{
			return result;
		}
		float areaLength = this->_length(area);
		float barLength = this->_length(this);
		// Example: area 1000, container 250 and a 250-long bar, with the area at -500, give hidden
		// 0.75, a shift of -125 that moves the thumb 125 along, and a length of 62.5. The length
		// never drops below 8.
		float hidden = (areaLength - this->_length(this->parent)) / areaLength;
		float shift = truncf(this->_position(area) / areaLength * barLength);
		float length = fminf(fmaxf((1.0f - hidden) * barLength, 8.0f), barLength);
		if (this->_axis() == 0)
		{
			result.x -= shift;
			result.width = length;
		}
		else
		{
			result.y -= shift;
			result.height = length;
		}
		return result;
	}
}
