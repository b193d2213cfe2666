/*
 * An image button with an on and off state and a second set of four images for the on state. While
 * toggled, update and draw swap those images into the ImageButton slots, call the base, and swap
 * them back, so the base always uses the images for the current state. Each mouse up that the base
 * accepts flips the state. Image storage and release reuse the base helpers on the toggled fields.
 */
#include "tovanui/ToggleButton.h"

#include <utility>

#include "tovanui/Image.h"

#include "releaseImage.h"

namespace tovanui
{
	// A new button starts off and has no toggled images.
	ToggleButton::ToggleButton(const qstr& name) :
		ImageButton(name), toggled(false), toggledImage(nullptr), toggledHoverImage(nullptr), toggledPushedImage(nullptr),
		toggledDisabledImage(nullptr)
	{
	}

	ToggleButton::~ToggleButton()
	{
	}

	Object* ToggleButton::createInstance(const qstr& name)
	{
		return new ToggleButton(name);
	}

	ToggleButton* ToggleButton::clone()
	{
		return new ToggleButton(*this);
	}

	qstr ToggleButton::getClassName() const
	{
		return "ToggleButton";
	}

	qarray<PropertyDescription> ToggleButton::getPropertyDescriptions() const
	{
		static qarray<PropertyDescription> descriptions;
		if (descriptions.size() == 0)
		{
			descriptions = ImageButton::getPropertyDescriptions();
			descriptions << PropertyDescription("toggled", PropertyDescription::BOOL);
			descriptions << PropertyDescription("toggled_image", PropertyDescription::STRING);
			descriptions << PropertyDescription("toggled_hover_image", PropertyDescription::STRING);
			descriptions << PropertyDescription("toggled_pushed_image", PropertyDescription::STRING);
			descriptions << PropertyDescription("toggled_disabled_image", PropertyDescription::STRING);
		}
		return descriptions;
	}

	qstr ToggleButton::getProperty(const qstr& name)
	{
		if (name == "toggled")					return (this->toggled ? "1" : "0");
		if (name == "toggled_image")			return this->toggledImageName;
		if (name == "toggled_hover_image")		return this->toggledHoverImageName;
		if (name == "toggled_pushed_image")		return this->toggledPushedImageName;
		if (name == "toggled_disabled_image")	return this->toggledDisabledImageName;
		return ImageButton::getProperty(name);
	}

	bool ToggleButton::setProperty(const qstr& name, const qstr& value)
	{
		if (name == "toggled")
		{
			// The flag is set directly, without calling turnOn or turnOff.
			this->toggled = value.toBool();
			return true;
		}
		if (name == "toggled_image")
		{
			// The result of the try variant is ignored, and the property counts as handled either
			// way.
			this->trySetToggledImageByName(value);
			return true;
		}
		if (name == "toggled_hover_image")
		{
			this->trySetToggledHoverImageByName(value);
			return true;
		}
		if (name == "toggled_pushed_image")
		{
			this->trySetToggledPushedImageByName(value);
			return true;
		}
		if (name == "toggled_disabled_image")
		{
			this->trySetToggledDisabledImageByName(value);
			return true;
		}
		return ImageButton::setProperty(name, value);
	}

	// The swap undoes itself, so a second call restores all four slots.
	void ToggleButton::_swapImages()
	{
		std::swap(this->normalImage, this->toggledImage);
		std::swap(this->hoverImage, this->toggledHoverImage);
		std::swap(this->pushedImage, this->toggledPushedImage);
		std::swap(this->disabledImage, this->toggledDisabledImage);
	}

	void ToggleButton::update(float timeDelta)
	{
		if (!this->toggled)
		{
			ImageButton::update(timeDelta);
			return;
		}
		// Swapped back also when a child's update throws, so that no image is lost.
		this->_swapImages();
		try
		{
			ImageButton::update(timeDelta);
		}
		catch (...)
		{
			// The images are swapped back before rethrowing, so the ImageButton slots never keep
			// the toggled images after an exception.
			this->_swapImages();
			throw;
		}
		this->_swapImages();
	}

	void ToggleButton::draw()
	{
		if (!this->toggled)
		{
			ImageButton::draw();
			return;
		}
		// The same swap and restore as in update applies while the base draws.
		this->_swapImages();
		try
		{
			ImageButton::draw();
		}
		catch (...)
		{
			this->_swapImages();
			throw;
		}
		this->_swapImages();
	}

	void ToggleButton::_releaseImagesOf(Dataset* dataset)
	{
		// The base releases its own images first, and then the four toggled images are released,
		// each with its name and this button's full name.
		ImageButton::_releaseImagesOf(dataset);
		releaseImageOf(dataset, this->toggledImage, this->toggledImageName, this->getFullName());
		releaseImageOf(dataset, this->toggledHoverImage, this->toggledHoverImageName, this->getFullName());
		releaseImageOf(dataset, this->toggledPushedImage, this->toggledPushedImageName, this->getFullName());
		releaseImageOf(dataset, this->toggledDisabledImage, this->toggledDisabledImageName, this->getFullName());
	}

	qarray<BaseImage*> ToggleButton::getUsedImages()
	{
		qarray<BaseImage*> result = ImageButton::getUsedImages();
		for (Image* used : { this->toggledImage, this->toggledPushedImage, this->toggledHoverImage, this->toggledDisabledImage })
		{
			// Empty toggled slots are skipped, so the result holds only images that are set.
			if (used != nullptr)
			{
				result << used;
			}
		}
		return result;
	}

	bool ToggleButton::onMouseUp(tovan::Key keyCode)
	{
		// The state flips only when the base accepts the mouse up; otherwise the state stays and
		// false is returned.
		if (!ImageButton::onMouseUp(keyCode))
		{
			return false;
		}
		if (this->toggled)
		{
			this->turnOff();
		}
		else
		{
			this->turnOn();
		}
		return true;
	}

	void ToggleButton::turnOn()
	{
		this->toggled = true;
	}

	void ToggleButton::turnOff()
	{
		this->toggled = false;
	}

	// Each setter passes its toggled slot and name field to the base's _storeImage helper.
	void ToggleButton::setToggledImage(Image* image) { _storeImage(this->toggledImage, this->toggledImageName, image); }
	void ToggleButton::setToggledHoverImage(Image* image) { _storeImage(this->toggledHoverImage, this->toggledHoverImageName, image); }
	void ToggleButton::setToggledPushedImage(Image* image) { _storeImage(this->toggledPushedImage, this->toggledPushedImageName, image); }
	void ToggleButton::setToggledDisabledImage(Image* image) { _storeImage(this->toggledDisabledImage, this->toggledDisabledImageName, image); }

	// By-name setters pass the toggled slot and name field to _storeImageByName.
	void ToggleButton::setToggledImageByName(const qstr& name)
	{
		this->_storeImageByName(this->toggledImage, this->toggledImageName, name);
	}

	void ToggleButton::setToggledHoverImageByName(const qstr& name)
	{
		this->_storeImageByName(this->toggledHoverImage, this->toggledHoverImageName, name);
	}

	void ToggleButton::setToggledPushedImageByName(const qstr& name)
	{
		this->_storeImageByName(this->toggledPushedImage, this->toggledPushedImageName, name);
	}

	void ToggleButton::setToggledDisabledImageByName(const qstr& name)
	{
		this->_storeImageByName(this->toggledDisabledImage, this->toggledDisabledImageName, name);
	}

	// The try variants return whether _tryStoreImageByName succeeded for that slot.
	bool ToggleButton::trySetToggledImageByName(const qstr& name)
	{
		return this->_tryStoreImageByName(this->toggledImage, this->toggledImageName, name);
	}

	bool ToggleButton::trySetToggledHoverImageByName(const qstr& name)
	{
		return this->_tryStoreImageByName(this->toggledHoverImage, this->toggledHoverImageName, name);
	}

	bool ToggleButton::trySetToggledPushedImageByName(const qstr& name)
	{
		return this->_tryStoreImageByName(this->toggledPushedImage, this->toggledPushedImageName, name);
	}

	bool ToggleButton::trySetToggledDisabledImageByName(const qstr& name)
	{
		return this->_tryStoreImageByName(this->toggledDisabledImage, this->toggledDisabledImageName, name);
	}
}
