#pragma once
// Shows and changes the scroll offset of its container's scroll area along one axis. Without
// a skin it draws a thin thumb that fades out after scrolling stops; with a skin (an image
// name prefix) it is made of four image buttons: a background that jumps a page towards the
// click, a draggable slider, and forward and backward step buttons. Buttons placed as the
// bar's children take the place of the skin's.

#include <quarn/qstr.h>
#include <vekta/Rectangle.h>
#include <vekta/Vector2.h>

#include "tovanui/Object.h"

namespace tovanui
{
	class Container;
	class ImageButton;
	class ScrollArea;

	class ScrollBar : public Object
	{
	public:
		// The four kinds of button a bar is made of.
		enum Part
		{
			BACKGROUND = 0,
			SLIDER = 1,
			FORWARD = 2,
			BACKWARD = 3
		};

		ScrollBar(const qstr& name);
		// Copies the skin, the grid size and the flags; the copy knows no buttons and builds
		// its skin buttons again once attached.
		ScrollBar(const ScrollBar& other);
		~ScrollBar() override;

		qstr getClassName() const override;
		// Joins and leaves the container; "ScrollSkinChanged" rebuilds the skin buttons.
		void notifyEvent(const qstr& type, EventArgs* args) override;
		qarray<PropertyDescription> getPropertyDescriptions() const override;
		// "skin", "grid_size", "use_fading", "height_hide", "use_stretched_slider".
		qstr getProperty(const qstr& name) override;
		bool setProperty(const qstr& name, const qstr& value) override;
		// Places the slider and counts the plain thumb's fade down.
		void update(float timeDelta) override;
		// The plain thumb; nothing with a skin.
		void draw() override;
		void onMouseCancel(tovan::Key keyCode) override;
		// Drags the content while the slider is pushed; never takes the move.
		bool onMouseMove() override;

		// Scrolls the content forward by the amount (negative: backward), at once without
		// inertia, else as a glide that ends on the grid.
		virtual void addScrollValue(float amount);
		virtual qstr getSkinNameBackground() const = 0;
		virtual qstr getSkinNameSliderNormal() const = 0;
		virtual qstr getSkinNameSliderHover() const = 0;
		virtual qstr getSkinNameSliderPushed() const = 0;
		virtual qstr getSkinNameForwardNormal() const = 0;
		virtual qstr getSkinNameForwardHover() const = 0;
		virtual qstr getSkinNameForwardPushed() const = 0;
		virtual qstr getSkinNameBackwardNormal() const = 0;
		virtual qstr getSkinNameBackwardHover() const = 0;
		virtual qstr getSkinNameBackwardPushed() const = 0;
		// The plain thumb in the bar's drawing space.
		virtual vekta::Rectangle _getBarDrawRect();
		// The scroll of a page jump towards a point of the background; 0 when there is
		// nothing to scroll.
		virtual float _calcScrollJump(float x, float y, float width, float height);
		// The scroll of wheel amounts: the bar's axis times 32, rounded.
		virtual float _calcScrollMove(float x, float y);
		// Lays out the skin buttons along the bar.
		virtual void _updateChildren();
		// Scrolls so that the slider's leading edge sits at the point of the background.
		virtual void _moveScrollBar(float x, float y);
		// Places (and stretches) the slider after the scroll offset.
		virtual void _updateBar();
		// Bends the area's glide along the bar's axis so that it ends on the grid.
		virtual void _adjustDragSpeed();
		// Whether the content is longer than the container along the bar's axis (true when
		// there is nothing to measure).
		virtual bool _checkAreaSize();
		// Starts the glide of each resting axis from the area's current offset.
		void _resetGlideOrigin();

		qstr getSkinName() const { return this->skin; }
		void setSkinName(const qstr& value);
		float getGridSize() const { return this->gridSize; }
		void setGridSize(float value) { this->gridSize = value; }
		bool isUseFading() const { return this->useFading; }
		void setUseFading(bool value) { this->useFading = value; }
		bool isHeightHide() const { return this->heightHide; }
		void setHeightHide(bool value) { this->heightHide = value; }
		bool isUseStretchedSlider() const { return this->useStretchedSlider; }
		void setUseStretchedSlider(bool value) { this->useStretchedSlider = value; }
		float getFadeTimer() const { return this->fadeTimer; }

		// The button placed by a dataset, the one built from the skin, and the one in use
		// (the placed one when there is one).
		ImageButton* getCustomButton(Part part) const { return this->customButtons[part]; }
		ImageButton* getSkinButton(Part part) const { return this->skinButtons[part]; }
		ImageButton* getButton(Part part) const;
		// Called by the buttons as they join and leave the bar.
		void _buttonAttached(Part part, ImageButton* button);
		void _buttonDetached(Part part, ImageButton* button);
		// Called by the slider when pressed: where it was grabbed.
		void _grabSlider();

		// The grid size new bars start with; 0 or less: no grid.
		static float defaultGridSize;

	protected:
		qstr skin;
		float gridSize;
		bool useFading;
		bool heightHide;
		bool useStretchedSlider;
		ImageButton* customButtons[4];
		ImageButton* skinButtons[4];
		vekta::Vector2 grabOffset;
		float fadeTimer;

		// 0 for the horizontal bar, 1 for the vertical one.
		virtual int _axis() const = 0;
		// Points the container's pointer of this axis at the bar, or clears it.
		virtual void _registerWithContainer(Container* container, bool attach) = 0;

		Container* _getContainer() const;
		// The container's scroll area; null without one.
		ScrollArea* _getArea() const;
		// Creates the missing skin buttons, skins them, lays them out; destroys them for the
		// empty skin.
		void _rebuildSkin();
		void _destroySkinButtons();
		// The skin button of the part is shown only while no custom button takes its place.
		void _refreshSkinVisibility(Part part);

		// Measures along the bar's axis.
		float _along(const vekta::Vector2& value) const;
		float _position(const Object* object) const;
		float _length(const Object* object) const;
		void _setPosition(Object* object, float value) const;
		void _setLength(Object* object, float value) const;
		// The area's position along the axis, clamped to where it can scroll.
		void _setAreaPosition(ScrollArea* area, float value) const;
	};
}
