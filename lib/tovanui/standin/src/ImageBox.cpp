/*
 * Implements the image box, an object that shows one image and remembers that image's full name.
 * An image is either set directly or looked up by name in the box's dataset; setImage also fills
 * any zero width or height from the image's source size.
 */
#include "tovanui/ImageBox.h"

#include "tovanui/Dataset.h"
#include "tovanui/Image.h"
#include "tovanui/exception.h"

namespace tovanui
{
	ImageBox::ImageBox(const qstr& name) :
		Object(name), image(nullptr), imageName("")
	{
		this->debugColor = tovan::Color(0, 0, 0, 0);
	}

	ImageBox::~ImageBox()
	{
	}

	Object* ImageBox::createInstance(const qstr& name)
	{
		return new ImageBox(name);
	}

	ImageBox* ImageBox::clone()
	{
		return new ImageBox(*this);
	}

	qstr ImageBox::getClassName() const
	{
		return "ImageBox";
	}

	qarray<BaseImage*> ImageBox::getUsedImages()
	{
		qarray<BaseImage*> result;
		if (this->image != nullptr)
		{
			result << this->image;
		}
		return result;
	}

	Image* ImageBox::getImage()
	{
		return this->image;
	}

	void ImageBox::setImage(Image* image)
	{
		this->image = image;
		if (image != nullptr)
		{
			vekta::Vector2 size = image->getSrcSize();
			// Only an unset dimension takes the image size, with the centre at its middle.
			// Example: a 0 x 0 box given a 16 x 8 image becomes 16 x 8 with centre (8, 4).
			if (this->rect.width == 0.0f)
			{
				this->rect.width = size.x;
				this->center.x = size.x * 0.5f;
			}
			if (this->rect.height == 0.0f)
			{
				this->rect.height = size.y;
				this->center.y = size.y * 0.5f;
			}
		}
		this->imageName = (image != nullptr ? image->getFullName() : qstr("null"));
	}

	qstr ImageBox::getImageName()
	{
		return this->imageName;
	}

	void ImageBox::setImageByName(const qstr& name)
	{
		if (this->dataset == nullptr)
		{
			throw _ResourceNotExistsException(name, "Image", nullptr, "src/objects/ImageBox", __LINE__);
		}
		BaseImage* found = this->dataset->getImage(name);
		Image* image = dynamic_cast<Image*>(found);
		if (image == nullptr)
		{
			throw _ResourceNotExistsException(name, "Image", this->dataset, "src/objects/ImageBox", __LINE__);
		}
		this->setImage(image);
	}

	bool ImageBox::trySetImageByName(const qstr& name)
	{
		// An unchanged name returns false with no lookup; otherwise a failed lookup throws rather
		// than returning false.
		if (name == this->imageName)
		{
			return false;
		}
		this->setImageByName(name);
		return true;
	}
}
