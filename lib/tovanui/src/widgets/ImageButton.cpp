/*
 * Turns an ImageBox into a button with normal, hover, pushed and disabled images, each kept with a
 * stored name. update chooses each frame which of them goes into the inherited image field. draw
 * shows it, darkening it when pushed without a pushed image and adding a faint additive copy when
 * hovered without a hover image. Mouse and controller input go through ButtonBase helpers that
 * also raise events. Properties handle the three extra images first, then ButtonBase, then
 * ImageBox.
 */
#include "tovanui/ImageButton.h"

#include <tovan/BlendMode.h>

#include "tovanui/Dataset.h"
#include "tovanui/Event.h"
#include "tovanui/Image.h"
#include "tovanui/NullImage.h"
#include "tovanui/tovanuiMain.h"

#include "releaseImage.h"
#include "widgetDrawing.h"

namespace tovanui
{
	ImageButton::ImageButton(const qstr& name) :
		WithButton(name), normalImage(nullptr), hoverImage(nullptr), pushedImage(nullptr),
		disabledImage(nullptr)
	{
	}

	ImageButton::~ImageButton()
	{
	}

	Object* ImageButton::createInstance(const qstr& name)
	{
		return new ImageButton(name);
	}

	ImageButton* ImageButton::clone()
	{
		return new ImageButton(*this);
	}

	qstr ImageButton::getClassName() const
	{
		return "ImageButton";
	}

	qarray<PropertyDescription> ImageButton::getPropertyDescriptions() const
	{
		static qarray<PropertyDescription> descriptions;
		if (descriptions.size() == 0)
		{
			descriptions = ImageBox::getPropertyDescriptions();
			descriptions << PropertyDescription("pushed_image", PropertyDescription::STRING);
			descriptions << PropertyDescription("hover_image", PropertyDescription::STRING);
			descriptions << PropertyDescription("disabled_image", PropertyDescription::STRING);
		}
		return descriptions;
	}

	qstr ImageButton::getProperty(const qstr& name)
	{
		if (name == "pushed_image")		return this->pushedImageName;
		if (name == "hover_image")		return this->hoverImageName;
		if (name == "disabled_image")	return this->disabledImageName;
		// ButtonBase's empty result means the name is not its own, so ImageBox answers; "image"
		// then reports the normal image's name, because update changes only the image field.
		qstr result = ButtonBase::getProperty(name);
		if (result == "")
		{
			result = ImageBox::getProperty(name);
		}
		return result;
	}

	bool ImageButton::setProperty(const qstr& name, const qstr& value)
	{
		if (name == "pushed_image")
		{
			this->trySetPushedImageByName(value);
			return true;
		}
		if (name == "hover_image")
		{
			this->trySetHoverImageByName(value);
			return true;
		}
		if (name == "disabled_image")
		{
			this->trySetDisabledImageByName(value);
			return true;
		}
		// Short-circuit: ImageBox is tried only when ButtonBase declines.
		return (ButtonBase::setProperty(name, value) || ImageBox::setProperty(name, value));
	}

	void ImageButton::update(float timeDelta)
	{
		this->_updateHover();
		// Each frame starts from the normal image, or the dataset's null image when there is none.
		// Disabled wins over everything. Pushed applies only while hovered, and hover only when
		// not pushed and hover effects are on. A missing state image keeps the normal one.
		this->image = this->normalImage;
		if (this->image == nullptr && this->dataset != nullptr)
		{
			this->image = this->dataset->getNullImage();
		}
		if (!this->isDerivedEnabled())
		{
			if (this->disabledImage != nullptr)
			{
				this->image = this->disabledImage;
			}
		}
		else if (this->hovered)
		{
			if (this->pushed)
			{
				if (this->pushedImage != nullptr)
				{
					this->image = this->pushedImage;
				}
			}
			else if (this->hoverImage != nullptr && isHoverEffectEnabled())
			{
				this->image = this->hoverImage;
			}
		}
		Object::update(timeDelta);
	}

	qarray<BaseImage*> ImageButton::getUsedImages()
	{
		qarray<BaseImage*> result;
		// Lists the four slot images in a fixed order and skips empty ones.
		for (Image* used : { this->normalImage, this->pushedImage, this->hoverImage, this->disabledImage })
		{
			if (used != nullptr)
			{
				result << used;
			}
		}
		return result;
	}

	void ImageButton::_releaseImagesOf(Dataset* dataset)
	{
		// The base part handles the normal and current image; releaseImageOf clears each other
		// slot together with its name.
		ImageBox::_releaseImagesOf(dataset);
		releaseImageOf(dataset, this->hoverImage, this->hoverImageName, this->getFullName());
		releaseImageOf(dataset, this->pushedImage, this->pushedImageName, this->getFullName());
		releaseImageOf(dataset, this->disabledImage, this->disabledImageName, this->getFullName());
	}

	void ImageButton::draw()
	{
		bool enabled = this->isDerivedEnabled();
		tovan::Color drawColor = this->getDrawColor();
		// The disabled image is drawn directly, whatever the image field holds.
		if (!enabled && this->disabledImage != nullptr)
		{
			this->disabledImage->draw(this->getDrawRect(), drawColor);
			return;
		}
		if (enabled && this->pushed && this->pushedImage == nullptr && this->isCursorInside())
		{
			Image* shown = this->_imageToDraw();
			if (shown != nullptr)
			{
				// Pressed without a pushed image: the shown image, darker.
				tovan::Color darker(drawColor.r * 3 / 4, drawColor.g * 3 / 4, drawColor.b * 3 / 4, this->getDerivedAlpha());
				shown->draw(this->getDrawRect(), darker);
			}
			return;
		}
		ImageBox::draw();
		if (enabled && this->hovered && !this->pushed && this->hoverImage == nullptr && isHoverEffectEnabled() &&
			this->image != nullptr)
		{
			// Hovered without a hover image: the shown image again, added at a quarter alpha.
			tovan::BlendMode previous = this->image->getBlendMode();
			this->image->setBlendMode(tovan::BlendMode::ADD);
			tovan::Color glow = drawColor;
			glow.a = (unsigned char)(this->getDerivedAlpha() / 4);
			this->image->draw(this->getDrawRect(), glow);
			this->image->setBlendMode(previous);
		}
	}

	bool ImageButton::onMouseDown(tovan::Key keyCode)
	{
		if (ButtonBase::onMouseDown(keyCode))
		{
			this->triggerEvent(Event::MouseDown, keyCode);
			return true;
		}
		return false;
	}

	bool ImageButton::onMouseUp(tovan::Key keyCode)
	{
		bool clicked = false;
		return this->_releaseWithEvents(keyCode, clicked);
	}

	void ImageButton::onMouseCancel(tovan::Key keyCode)
	{
		ButtonBase::onMouseCancel(keyCode);
	}

	bool ImageButton::onMouseMove()
	{
		return ButtonBase::onMouseMove();
	}

	bool ImageButton::onButtonDown(int buttonCode)
	{
		return this->_pressButtonWithEvent(buttonCode);
	}

	bool ImageButton::onButtonUp(int buttonCode)
	{
		return this->_releaseButtonWithEvents(buttonCode);
	}

	Image* ImageButton::getImage()
	{
		return this->normalImage;
	}

	void ImageButton::setImage(Image* image)
	{
		ImageBox::setImage(image);
		// Copies back what ImageBox stored, so the normal slot and its name follow setImage,
		// including "null" for none.
		this->normalImage = this->image;
		this->normalImageName = this->imageName;
	}

	void ImageButton::_storeImage(Image*& field, qstr& fieldName, Image* image)
	{
		field = image;
		fieldName = _storedName(image);
	}

	void ImageButton::_storeImageByName(Image*& field, qstr& fieldName, const qstr& name)
	{
		// An empty name clears the slot without a lookup; any other name is looked up and throws
		// as _findDatasetImage does.
		if (name == "")
		{
			// Named "null" so that the property tells the truth and the old name can be set again.
			_storeImage(field, fieldName, nullptr);
			return;
		}
		_storeImage(field, fieldName, this->_findDatasetImage(name));
	}

	bool ImageButton::_tryStoreImageByName(Image*& field, qstr& fieldName, const qstr& name)
	{
		// An unchanged name skips the lookup and returns false.
		if (name == fieldName)
		{
			return false;
		}
		this->_storeImageByName(field, fieldName, name);
		return true;
	}

	void ImageButton::setHoverImage(Image* image) { _storeImage(this->hoverImage, this->hoverImageName, image); }
	void ImageButton::setPushedImage(Image* image) { _storeImage(this->pushedImage, this->pushedImageName, image); }
	void ImageButton::setDisabledImage(Image* image) { _storeImage(this->disabledImage, this->disabledImageName, image); }

	void ImageButton::setHoverImageByName(const qstr& name)
	{
		this->_storeImageByName(this->hoverImage, this->hoverImageName, name);
	}

	void ImageButton::setPushedImageByName(const qstr& name)
	{
		this->_storeImageByName(this->pushedImage, this->pushedImageName, name);
	}

	void ImageButton::setDisabledImageByName(const qstr& name)
	{
		this->_storeImageByName(this->disabledImage, this->disabledImageName, name);
	}

	bool ImageButton::trySetHoverImageByName(const qstr& name)
	{
		return this->_tryStoreImageByName(this->hoverImage, this->hoverImageName, name);
	}

	bool ImageButton::trySetPushedImageByName(const qstr& name)
	{
		return this->_tryStoreImageByName(this->pushedImage, this->pushedImageName, name);
	}

	bool ImageButton::trySetDisabledImageByName(const qstr& name)
	{
		return this->_tryStoreImageByName(this->disabledImage, this->disabledImageName, name);
	}
}
