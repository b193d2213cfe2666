#pragma once
// Shows one image of a dataset stretched over its rectangle; the base of the image
// buttons, the progress widgets and the video object.

#include <quarn/qstr.h>

#include "tovanui/Object.h"

namespace tovanui
{
	class Image;

	class ImageBox : public Object
	{
	public:
		ImageBox(const qstr& name);
		// Copies the object part, the image and its name.
		ImageBox(const ImageBox& other) = default;
		~ImageBox() override;

		// The factory: a new image box with that name.
		static Object* createInstance(const qstr& name);

		ImageBox* clone() override;
		qstr getClassName() const override;
		// The object's table and "image".
		qarray<PropertyDescription> getPropertyDescriptions() const override;
		// "image" gives the image's full name.
		qstr getProperty(const qstr& name) override;
		// "image" shows the named image (answered true also when unchanged); a missing image
		// raises _ResourceNotExistsException.
		bool setProperty(const qstr& name, const qstr& value) override;
		// The shown image, or nothing.
		qarray<BaseImage*> getUsedImages() override;
		using Object::getUsedImages;
		// The image of the dataset goes: the box shows nothing.
		void _releaseImagesOf(Dataset* dataset) override;
		// The image in the draw colour, at half alpha while disabled with use_disabled_alpha;
		// without an image, the dataset's null image (kept from then on).
		void draw() override;

		// The shown image; null when none.
		virtual Image* getImage();
		// Shows the image; a box of zero width or height takes the image's size (without
		// "Resized"), and the stored name becomes the image's full name ("null" for none).
		virtual void setImage(Image* image);
		// The full name of the image last set.
		virtual qstr getImageName();
		// Shows the dataset's image of that name; a missing one raises _ResourceNotExistsException.
		virtual void setImageByName(const qstr& name);
		// False, changing nothing, when the name is the one shown; else setImageByName and true.
		virtual bool trySetImageByName(const qstr& name);

		// Takes the image's size, centred; nothing without an image.
		void resizeToFitImage();

	protected:
		Image* image;
		qstr imageName;

		// The dataset's image of that name; a missing image, or no dataset, raises
		// _ResourceNotExistsException.
		Image* _findDatasetImage(const qstr& name);
		// The image to draw: the shown one, else the dataset's null image, which is kept.
		Image* _imageToDraw();
		// The name an image property stores: the image's full name; "null" for none and for
		// the null image.
		static qstr _storedName(Image* image);
	};
}
