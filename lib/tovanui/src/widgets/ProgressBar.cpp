/*
 * Draws a rectangular progress bar on top of an ImageBox background. The progress image covers the
 * fraction of the rectangle given by the clamped progress, growing from the side named by
 * direction, and the mask image is drawn over it. Image and progress state come from the
 * ProgressBase mix-in; properties are resolved here first, then by ProgressBase, then by ImageBox.
 * When the bar is interactable, a press inside starts a drag, and the progress follows the cursor
 * on each move and update until release or cancel, raising SetProgressValue on each change.
 */
#include "tovanui/ProgressBar.h"

#include <quarn/qlog.h>

#include "tovanui/Event.h"
#include "tovanui/tovanuiMain.h"

#include "progressDrawing.h"

namespace tovanui
{
	namespace
	{
		// Indexed by the Direction value, so its order must match RIGHT, LEFT, DOWN, UP as the
		// loop in setProperty walks them.
		const char* const directionWords[] = { "right", "left", "down", "up" };
	}

	ProgressBar::ProgressBar(const qstr& name) :
		WithMixIn(name), stretching(false), direction(RIGHT), interactable(false), dragging(false)
	{
	}

	// A copy keeps the settings but never starts in the middle of a drag.
	ProgressBar::ProgressBar(const ProgressBar& other) :
		WithMixIn(other), stretching(other.stretching), direction(other.direction),
		interactable(other.interactable), dragging(false)
	{
	}

	ProgressBar::~ProgressBar()
	{
	}

	Object* ProgressBar::createInstance(const qstr& name)
	{
		return new ProgressBar(name);
	}

	ProgressBar* ProgressBar::clone()
	{
		return new ProgressBar(*this);
	}

	qstr ProgressBar::getClassName() const
	{
		return "ProgressBar";
	}

	qarray<PropertyDescription> ProgressBar::getPropertyDescriptions() const
	{
		static qarray<PropertyDescription> descriptions;
		if (descriptions.size() == 0)
		{
			descriptions = ImageBox::getPropertyDescriptions() + ProgressBase::getPropertyDescriptions();
			descriptions << PropertyDescription("stretching", PropertyDescription::BOOL);
			descriptions << PropertyDescription("direction", PropertyDescription::ENUM);
			descriptions << PropertyDescription("interactable", PropertyDescription::BOOL);
		}
		return descriptions;
	}

	qstr ProgressBar::getProperty(const qstr& name)
	{
		if (name == "stretching")		return (this->stretching ? "1" : "0");
		if (name == "direction")		return directionWords[this->direction];
		if (name == "interactable")		return (this->interactable ? "1" : "0");
		qstr result = ProgressBase::getProperty(name);
		// ProgressBase answers with an empty string for names it does not know, which passes the
		// request on to ImageBox.
		if (result == "")
		{
			result = ImageBox::getProperty(name);
		}
		return result;
	}

	bool ProgressBar::setProperty(const qstr& name, const qstr& value)
	{
		if (name == "stretching")
		{
			this->stretching = value.toBool();
			return true;
		}
		if (name == "direction")
		{
			// An unknown word leaves direction unchanged and reports failure.
			for (int i = RIGHT; i <= UP; ++i)
			{
				if (value == directionWords[i])
				{
					this->direction = (Direction)i;
					return true;
				}
			}
			qlog::warn(logTag, "'direction=' does not support value '" + value + "'.");
			return false;
		}
		if (name == "interactable")
		{
			this->interactable = value.toBool();
			return true;
		}
		return (ProgressBase::setProperty(name, value) || ImageBox::setProperty(name, value));
	}

	void ProgressBar::update(float timeDelta)
	{
		Object::update(timeDelta);
		if (this->interactable && this->dragging)
		{
			this->_updateFromCursor();
		}
	}

	qarray<BaseImage*> ProgressBar::getUsedImages()
	{
		qarray<BaseImage*> result;
		// Progress and mask images come first, then the ImageBox ones; an image used twice is
		// listed once.
		for (Image* used : { this->progressImage, this->maskImage })
		{
			if (used != nullptr && !result.contains(used))
			{
				result << used;
			}
		}
		for (BaseImage* used : ImageBox::getUsedImages())
		{
			if (!result.contains(used))
			{
				result << used;
			}
		}
		return result;
	}

	vekta::Rectangle ProgressBar::partialRect(const vekta::Rectangle& rect, float progress, Direction direction)
	{
		// Returns the part of rect covered by the fraction, anchored at the side the bar grows
		// from: with x 10, width 100 and 0.25, LEFT gives x 85 and width 25, the right quarter.
		switch (direction)
		{
		case LEFT:
			return vekta::Rectangle(rect.x + rect.width - rect.width * progress, rect.y, rect.width * progress, rect.height);
		case DOWN:
			return vekta::Rectangle(rect.x, rect.y, rect.width, rect.height * progress);
		case UP:
			return vekta::Rectangle(rect.x, rect.y + rect.height - rect.height * progress, rect.width, rect.height * progress);
		case RIGHT:
		default:
			return vekta::Rectangle(rect.x, rect.y, rect.width * progress, rect.height);
		}
	}

	void ProgressBar::draw()
	{
		ImageBox::draw();
		float p = this->_clampedProgress();
		tovan::Color color = shownColor(*this);
		vekta::Rectangle rect = this->getDrawRect();
		if (this->progressImage != nullptr && p > 0.0f)
		{
			if (this->stretching)
			{
				// Stretching squeezes the whole image into the covered part.
				this->progressImage->draw(partialRect(rect, p, this->direction), color);
			}
			else
			{
				// The clip rectangle picks the covered part and places it in the same part of rect.
				vekta::Rectangle previous = this->progressImage->getClipRect();
				vekta::Vector2 size = this->progressImage->getSrcSize();
				this->progressImage->setClipRect(partialRect(vekta::Rectangle(0.0f, 0.0f, size.x, size.y), p, this->direction));
				this->progressImage->draw(rect, color);
				// Restoring the clip leaves later draws of the same image object with the clip it
				// had before.
				this->progressImage->setClipRect(previous);
			}
		}
		drawProgressMask(this->maskImage, rect, color);
	}

	bool ProgressBar::onMouseDown(tovan::Key keyCode)
	{
		(void)keyCode;
		// Only a press inside an interactable bar is taken, and the value jumps to the cursor at
		// once.
		if (!this->interactable || !this->isPointInside(getCursorPosition()))
		{
			return false;
		}
		this->dragging = true;
		this->_updateFromCursor();
		return true;
	}

	bool ProgressBar::onMouseUp(tovan::Key keyCode)
	{
		(void)keyCode;
		// The drag always ends; true is returned only for a release inside during a drag.
		bool endedInside = (this->interactable && this->dragging && this->isPointInside(getCursorPosition()));
		this->dragging = false;
		return endedInside;
	}

	void ProgressBar::onMouseCancel(tovan::Key keyCode)
	{
		(void)keyCode;
		this->dragging = false;
	}

	bool ProgressBar::onMouseMove()
	{
		if (this->interactable && this->dragging)
		{
			this->_updateFromCursor();
		}
		return false;
	}

	void ProgressBar::_updateFromCursor()
	{
		bool horizontal = (this->direction == RIGHT || this->direction == LEFT);
		float extent = (horizontal ? this->rect.width : this->rect.height);
		// Without extent the value would be a division by zero.
		if (!(extent > 0.0f))
		{
			return;
		}
		vekta::Vector2 local = this->transformToLocalSpace(getCursorPosition());
		// Example: with width 200 and the cursor 50 units from the local origin, RIGHT gives 0.25
		// and LEFT gives 0.75, since LEFT runs from the far side; results are clamped to 0..1.
		float value = (horizontal ? local.x : local.y) / extent;
		if (this->direction == LEFT || this->direction == UP)
		{
			value = 1.0f - value;
		}
		value = (value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value));
		// The event is raised only on a real change, so holding the cursor still fires nothing.
		if (value != this->progress)
		{
			this->progress = value;
			this->triggerEvent(Event::SetProgressValue, (void*)nullptr);
		}
	}

	void ProgressBar::_releaseImagesOf(Dataset* dataset)
	{
		ImageBox::_releaseImagesOf(dataset);
		// The ImageBox images are released first, then the progress and mask images, under this
		// widget's full name.
		this->_releaseProgressImagesOf(dataset, this->getFullName());
	}
}
