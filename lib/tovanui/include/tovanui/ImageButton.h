#pragma once
// An image box with button behaviour: shows its normal, hover, pushed or disabled image
// (darker without a pushed image, an additive glow without a hover image) and fires
// "MouseDown", "MouseUp", "Click" and the controller's "ButtonDown", "ButtonUp",
// "ButtonTrigger".

#include "tovanui/ImageBox.h"
#include "tovanui/WithButton.h"

namespace tovanui
{
	class ImageButton : public WithButton<ImageBox>
	{
	public:
		ImageButton(const qstr& name);
		// Copies the flags, the four images and their names.
		ImageButton(const ImageButton& other) = default;
		~ImageButton() override;

		static Object* createInstance(const qstr& name);

		ImageButton* clone() override;
		qstr getClassName() const override;
		qarray<PropertyDescription> getPropertyDescriptions() const override;
		// "pushed_image", "hover_image", "disabled_image", then the mix-in's, then the image box's.
		qstr getProperty(const qstr& name) override;
		bool setProperty(const qstr& name, const qstr& value) override;
		// Refreshes the hover state and picks the image shown in this frame.
		void update(float timeDelta) override;
		// The normal, pushed, hover and disabled images that are set.
		qarray<BaseImage*> getUsedImages() override;
		using Object::getUsedImages;
		// Each state image of the dataset falls back to none.
		void _releaseImagesOf(Dataset* dataset) override;
		void draw() override;

		bool onMouseDown(tovan::Key keyCode) override;
		bool onMouseUp(tovan::Key keyCode) override;
		void onMouseCancel(tovan::Key keyCode) override;
		bool onMouseMove() override;
		bool onButtonDown(int buttonCode) override;
		bool onButtonUp(int buttonCode) override;

		// The normal image.
		Image* getImage() override;
		// Sets the normal image (the image box's image and name).
		void setImage(Image* image) override;

		// Each stores the image and its full name ("null" for none).
		void setHoverImage(Image* image);
		void setPushedImage(Image* image);
		void setDisabledImage(Image* image);
		// The dataset's image of that name; "" clears it (the name becomes "null"); a
		// missing image raises _ResourceNotExistsException.
		void setHoverImageByName(const qstr& name);
		void setPushedImageByName(const qstr& name);
		void setDisabledImageByName(const qstr& name);
		// False, changing nothing, when the name is the stored one; else as the by-name setter.
		bool trySetHoverImageByName(const qstr& name);
		bool trySetPushedImageByName(const qstr& name);
		bool trySetDisabledImageByName(const qstr& name);

		Image* getHoverImage() const { return this->hoverImage; }
		Image* getPushedImage() const { return this->pushedImage; }
		Image* getDisabledImage() const { return this->disabledImage; }
		qstr getHoverImageName() const { return this->hoverImageName; }
		qstr getPushedImageName() const { return this->pushedImageName; }
		qstr getDisabledImageName() const { return this->disabledImageName; }

	protected:
		Image* normalImage;
		Image* hoverImage;
		Image* pushedImage;
		Image* disabledImage;
		qstr normalImageName;
		qstr hoverImageName;
		qstr pushedImageName;
		qstr disabledImageName;

		// Stores an image and its name the way every state image does.
		static void _storeImage(Image*& field, qstr& fieldName, Image* image);
		// "" clears the image and names it "null"; any other name is looked up in the dataset.
		void _storeImageByName(Image*& field, qstr& fieldName, const qstr& name);
		// The by-name setter, unless the name is the stored one.
		bool _tryStoreImageByName(Image*& field, qstr& fieldName, const qstr& name);
	};
}
