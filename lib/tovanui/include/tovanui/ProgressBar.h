#pragma once
// An image box (the background) with a progress image over the part the value covers,
// filling right, left, down or up by cropping the image or by stretching it, and a mask on
// top. An interactable bar follows a mouse drag and fires "SetProgressValue".

#include "tovanui/ImageBox.h"
#include "tovanui/ProgressBase.h"
#include "tovanui/WithMixIn.h"

namespace tovanui
{
	class ProgressBar : public WithMixIn<ImageBox, ProgressBase>
	{
	public:
		enum Direction
		{
			RIGHT = 0,
			LEFT = 1,
			DOWN = 2,
			UP = 3
		};

		ProgressBar(const qstr& name);
		// Copies everything but a drag in progress.
		ProgressBar(const ProgressBar& other);
		~ProgressBar() override;

		static Object* createInstance(const qstr& name);

		ProgressBar* clone() override;
		qstr getClassName() const override;
		// The image box's table, the progress base's, then "stretching", "direction", "interactable".
		qarray<PropertyDescription> getPropertyDescriptions() const override;
		// Its own names, then the progress base's, then the image box's.
		qstr getProperty(const qstr& name) override;
		// A "direction" word outside the list is refused with a warning.
		bool setProperty(const qstr& name, const qstr& value) override;
		// While dragging, the value follows the cursor.
		void update(float timeDelta) override;
		// The progress and mask images, then the image box's.
		qarray<BaseImage*> getUsedImages() override;
		using Object::getUsedImages;
		void draw() override;

		// An interactable bar takes a press inside it and starts a drag.
		bool onMouseDown(tovan::Key keyCode) override;
		// Ends a drag; true when it ended inside the bar.
		bool onMouseUp(tovan::Key keyCode) override;
		void onMouseCancel(tovan::Key keyCode) override;
		bool onMouseMove() override;

		// The background, progress and mask images of the dataset fall back to none.
		void _releaseImagesOf(Dataset* dataset) override;

		bool isStretching() const { return this->stretching; }
		void setStretching(bool value) { this->stretching = value; }
		Direction getDirection() const { return this->direction; }
		void setDirection(Direction value) { this->direction = value; }
		bool isInteractable() const { return this->interactable; }
		void setInteractable(bool value) { this->interactable = value; }
		bool isDragging() const { return this->dragging; }

		// The part of the rectangle that the progress covers in that direction.
		static vekta::Rectangle partialRect(const vekta::Rectangle& rect, float progress, Direction direction);

	protected:
		bool stretching;
		Direction direction;
		bool interactable;
		bool dragging;

		// The value under the cursor along the direction; "SetProgressValue" when it changes.
		// A bar without extent along its direction ignores the cursor.
		void _updateFromCursor();
	};
}
