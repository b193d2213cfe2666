#pragma once
// An image button with an on/off state that a click flips, and four images of its own
// shown while it is on.

#include "tovanui/ImageButton.h"

namespace tovanui
{
	class ToggleButton : public ImageButton
	{
	public:
		ToggleButton(const qstr& name);
		ToggleButton(const ToggleButton& other) = default;
		~ToggleButton() override;

		static Object* createInstance(const qstr& name);

		ToggleButton* clone() override;
		qstr getClassName() const override;
		qarray<PropertyDescription> getPropertyDescriptions() const override;
		// "toggled" and the four toggled images, then the image button's.
		qstr getProperty(const qstr& name) override;
		// "toggled" stores the flag without turnOn or turnOff.
		bool setProperty(const qstr& name, const qstr& value) override;
		// While on, the image button's update and draw run with the toggled images.
		void update(float timeDelta) override;
		// The image button's images, then the toggled, toggled pushed, toggled hover and
		// toggled disabled images that are set.
		// Each toggled image of the dataset falls back to none.
		void _releaseImagesOf(Dataset* dataset) override;
		qarray<BaseImage*> getUsedImages() override;
		using Object::getUsedImages;
		void draw() override;
		// A release the image button takes flips the state.
		bool onMouseUp(tovan::Key keyCode) override;

		// Switch on and off; no event.
		virtual void turnOn();
		virtual void turnOff();
		bool isToggled() const { return this->toggled; }

		void setToggledImage(Image* image);
		void setToggledHoverImage(Image* image);
		void setToggledPushedImage(Image* image);
		void setToggledDisabledImage(Image* image);
		void setToggledImageByName(const qstr& name);
		void setToggledHoverImageByName(const qstr& name);
		void setToggledPushedImageByName(const qstr& name);
		void setToggledDisabledImageByName(const qstr& name);
		bool trySetToggledImageByName(const qstr& name);
		bool trySetToggledHoverImageByName(const qstr& name);
		bool trySetToggledPushedImageByName(const qstr& name);
		bool trySetToggledDisabledImageByName(const qstr& name);

		Image* getToggledImage() const { return this->toggledImage; }
		Image* getToggledHoverImage() const { return this->toggledHoverImage; }
		Image* getToggledPushedImage() const { return this->toggledPushedImage; }
		Image* getToggledDisabledImage() const { return this->toggledDisabledImage; }

	protected:
		bool toggled;
		Image* toggledImage;
		Image* toggledHoverImage;
		Image* toggledPushedImage;
		Image* toggledDisabledImage;
		qstr toggledImageName;
		qstr toggledHoverImageName;
		qstr toggledPushedImageName;
		qstr toggledDisabledImageName;

		// Exchanges the image button's four images with the toggled ones.
		void _swapImages();
	};
}
