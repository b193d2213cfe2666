/*
 * Shows one image from its dataset and takes the image's size for any side that is zero. Images
 * are set by pointer or by name; a name lookup throws when there is no dataset or no such image.
 * imageName follows the image, holding "null" for none or a NullImage, so the "image" property
 * reads back what was set. When a dataset unloads, _releaseImagesOf drops references to its
 * images, and a missing image is drawn as the dataset's null image.
 */
#include "tovanui/ImageBox.h"

#include "tovanui/Dataset.h"
#include "tovanui/Image.h"
#include "tovanui/NullImage.h"
#include "tovanui/exception.h"

#include "releaseImage.h"
#include "widgetDrawing.h"

namespace tovanui
{
	ImageBox::ImageBox(const qstr& name) :
		Object(name), image(nullptr), imageName("")
	{
		// Fully transparent, so no debug tint is shown.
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

	qarray<PropertyDescription> ImageBox::getPropertyDescriptions() const
	{
		static qarray<PropertyDescription> descriptions;
		if (descriptions.size() == 0)
		{
			descriptions = Object::getPropertyDescriptions();
			descriptions << PropertyDescription("image", PropertyDescription::STRING);
		}
		return descriptions;
	}

	qstr ImageBox::getProperty(const qstr& name)
	{
		if (name == "image")
		{
			return this->getImageName();
		}
		return Object::getProperty(name);
	}

	bool ImageBox::setProperty(const qstr& name, const qstr& value)
	{
		if (name == "image")
		{
			this->trySetImageByName(value);
			return true;
		}
		return Object::setProperty(name, value);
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

	void ImageBox::_releaseImagesOf(Dataset* dataset)
	{
		// getImage can return something other than the drawn field, so both are checked. Clearing
		// through setImage also sets imageName to "null".
		if (isImageOf(this->getImage(), dataset, this->getFullName()))
		{
			this->setImage(nullptr);
		}
		// The image drawn may be another one the widget picked for its state.
		if (isImageOf(this->image, dataset, this->getFullName()))
		{
			this->image = nullptr;
		}
	}

	Image* ImageBox::_imageToDraw()
	{
		// The null image is stored in the field, so later getImage calls return it while imageName
		// stays unchanged.
		if (this->image == nullptr && this->dataset != nullptr)
		{
			this->image = this->dataset->getNullImage();
		}
		return this->image;
	}

	void ImageBox::draw()
	{
		Image* shown = this->_imageToDraw();
		if (shown == nullptr)
		{
			return;
		}
		shown->draw(this->getDrawRect(), shownColor(*this));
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
			// Only zero sides take the image's size, with the center at half. Example: a 64x32
			// image on a box of width 0 and height 10 gives width 64 and center.x 32, while the
			// height stays 10.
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
		this->imageName = _storedName(image);
	}

	qstr ImageBox::_storedName(Image* image)
	{
		// None and a NullImage are both stored as "null".
		if (image == nullptr || dynamic_cast<NullImage*>(image) != nullptr)
		{
			return "null";
		}
		return image->getFullName();
	}

	qstr ImageBox::getImageName()
	{
		return this->imageName;
	}

	Image* ImageBox::_findDatasetImage(const qstr& name)
	{
		if (this->dataset == nullptr)
		{
			throw _ResourceNotExistsException(name, "Image", nullptr, "src/widgets/ImageBox", __LINE__);
		}
		Image* image = dynamic_cast<Image*>(this->dataset->getImage(name));
		if (image == nullptr)
		{
			throw _ResourceNotExistsException(name, "Image", this->dataset, "src/widgets/ImageBox", __LINE__);
		}
		return image;
	}

	void ImageBox::setImageByName(const qstr& name)
	{
		this->setImage(this->_findDatasetImage(name));
	}

	bool ImageBox::trySetImageByName(const qstr& name)
	{
		// An unchanged name skips the lookup. Otherwise a failed lookup throws, also through
		// setProperty("image").
		if (name == this->imageName)
		{
			return false;
		}
		this->setImageByName(name);
		return true;
	}

	void ImageBox::resizeToFitImage()
	{
		if (this->image == nullptr)
		{
			return;
		}
		// Unlike setImage, both sides are replaced even when they are not zero.
		vekta::Vector2 size = this->image->getSrcSize();
		this->rect.width = size.x;
		this->rect.height = size.y;
		this->center = size * 0.5f;
	}
}
