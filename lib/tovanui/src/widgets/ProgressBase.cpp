/*
 * Holds the state shared by the progress widgets: a progress value, a progress image and a mask
 * image, each image kept with the name its property reports. Images are set directly, or by name
 * through the dataset. A name that does not resolve throws, an empty name clears the image, and a
 * null image is recorded as "null". The value is stored as given and clamped only when read
 * through _clampedProgress.
 */
#include "tovanui/ProgressBase.h"

#include "tovanui/Dataset.h"
#include "tovanui/Image.h"
#include "tovanui/NullImage.h"
#include "tovanui/exception.h"

#include "releaseImage.h"

namespace tovanui
{
	// A new widget starts full, at progress 1.
	ProgressBase::ProgressBase() :
		progressImage(nullptr), progressImageName(""), maskImage(nullptr), maskImageName(""), progress(1.0f)
	{
	}

	ProgressBase::~ProgressBase()
	{
	}

	qarray<PropertyDescription> ProgressBase::getPropertyDescriptions() const
	{
		static qarray<PropertyDescription> descriptions;
		if (descriptions.size() == 0)
		{
			descriptions << PropertyDescription("progress_image", PropertyDescription::STRING);
			descriptions << PropertyDescription("mask_image", PropertyDescription::STRING);
			descriptions << PropertyDescription("progress", PropertyDescription::FLOAT);
		}
		return descriptions;
	}

	qstr ProgressBase::getProperty(const qstr& name)
	{
		if (name == "progress_image")	return this->progressImageName;
		if (name == "mask_image")		return this->maskImageName;
		if (name == "progress")			return qstr(this->progress);
		// An empty answer means the name is not handled here; the widgets built on this class then
		// ask their other base.
		return "";
	}

	bool ProgressBase::setProperty(const qstr& name, const qstr& value)
	{
		if (name == "progress_image")
		{
			// Reports the property as handled even when the name is unchanged; a name that is not
			// an image throws out of this call.
			this->trySetProgressImageByName(value);
			return true;
		}
		if (name == "mask_image")
		{
			this->trySetMaskImageByName(value);
			return true;
		}
		if (name == "progress")
		{
			this->progress = value.toFloat();
			return true;
		}
		return false;
	}

	void ProgressBase::_storeImage(Image*& field, qstr& fieldName, Image* image)
	{
		field = image;
		// Both a null pointer and a NullImage are recorded as "null".
		fieldName = ((image == nullptr || dynamic_cast<NullImage*>(image) != nullptr) ? qstr("null") : image->getFullName());
	}

	bool ProgressBase::_tryStoreImageByName(Image*& field, qstr& fieldName, const qstr& name)
	{
		// Setting the current name again changes nothing and returns false.
		if (name == fieldName)
		{
			return false;
		}
		if (name == "")
		{
			// Named "null" so that the property tells the truth and the old name can be set again.
			_storeImage(field, fieldName, nullptr);
			return true;
		}
		Dataset* dataset = this->getDataset();
		// Without a dataset, or for a resource that is not an Image, the lookup counts as missing.
		Image* image = (dataset != nullptr ? dynamic_cast<Image*>(dataset->getImage(name)) : nullptr);
		if (image == nullptr)
		{
			throw _ResourceNotExistsException(name, "Image", dataset, "src/widgets/ProgressBase", __LINE__);
		}
		_storeImage(field, fieldName, image);
		return true;
	}

	void ProgressBase::setProgressImage(Image* image)
	{
		_storeImage(this->progressImage, this->progressImageName, image);
	}

	void ProgressBase::setMaskImage(Image* image)
	{
		_storeImage(this->maskImage, this->maskImageName, image);
	}

	bool ProgressBase::trySetProgressImageByName(const qstr& name)
	{
		return this->_tryStoreImageByName(this->progressImage, this->progressImageName, name);
	}

	bool ProgressBase::trySetMaskImageByName(const qstr& name)
	{
		return this->_tryStoreImageByName(this->maskImage, this->maskImageName, name);
	}

	void ProgressBase::_releaseProgressImagesOf(Dataset* dataset, const qstr& ownerName)
	{
		releaseImageOf(dataset, this->progressImage, this->progressImageName, ownerName);
		releaseImageOf(dataset, this->maskImage, this->maskImageName, ownerName);
	}

	float ProgressBase::_clampedProgress() const
	{
		// Written as a negated test so that NaN also gives 0; for example, -0.2 gives 0 and 1.5
		// gives 1.
		if (!(this->progress > 0.0f))
		{
			return 0.0f;
		}
		return (this->progress < 1.0f ? this->progress : 1.0f);
	}
}
