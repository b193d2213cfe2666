#pragma once

#include <quarn/qstr.h>

#include "tovanui/Object.h"

namespace tovanui
{
	class Image;

	// Shows one image of a dataset stretched over its rectangle.
	class ImageBox : public Object
	{
	public:
		ImageBox(const qstr& name);
		ImageBox(const ImageBox& other) = default;
		~ImageBox() override;

		// The factory: a new image box with that name.
		static Object* createInstance(const qstr& name);

		ImageBox* clone() override;
		qstr getClassName() const override;
		// The shown image, or nothing.
		qarray<BaseImage*> getUsedImages() override;
		using Object::getUsedImages;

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

	protected:
		Image* image;
		qstr imageName;
	};
}
