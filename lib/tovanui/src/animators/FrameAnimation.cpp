/*
 * Steps an image box through a numbered series of images named baseName followed by a number. The
 * animated value picks the frame index, which is offset by firstFrame and turned into an image
 * name; it is not written to any object property, so getObjectValue and setObjectValue do nothing.
 * Errors for a wrong parent or a missing image are logged only once per animator, and a missing
 * frame name is remembered so it is not looked up again every update.
 */
#include "tovanui/FrameAnimation.h"

#include <quarn/qlog.h>

#include "tovanui/Event.h"
#include "tovanui/ImageBox.h"
#include "tovanui/exception.h"
#include "tovanui/tovanuiMain.h"

namespace tovanui
{
	namespace Animators
	{
		FrameAnimation::FrameAnimation(const qstr& name) :
			Animator(name), baseName(""), firstFrame(0), frameCount(0), missingFrame(""), errorLogged(false)
		{
		}

		Animator* FrameAnimation::createInstance(const qstr& name)
		{
			return new FrameAnimation(name);
		}

		FrameAnimation* FrameAnimation::clone()
		{
			return new FrameAnimation(*this);
		}

		qstr FrameAnimation::getClassName() const
		{
			return "FrameAnimation";
		}

		// On attach the first frame is shown at once: delay is cleared for one zero-time update so
		// it is not held back, then restored.
		void FrameAnimation::notifyEvent(const qstr& type, EventArgs* args)
		{
			if (type == Event::AttachedToObject)
			{
				this->value = (float)this->firstFrame;
				float keptDelay = this->delay;
				this->delay = 0.0f;
				this->update(0.0f);
				this->delay = keptDelay;
			}
			Animator::notifyEvent(type, args);
		}

		bool FrameAnimation::isAnimated()
		{
			// Without a base name or with no frames there is no image to show, so the animator
			// counts as idle.
			return (Animator::isAnimated() && this->baseName != "" && this->frameCount > 0);
		}

		qarray<PropertyDescription> FrameAnimation::getPropertyDescriptions() const
		{
			static qarray<PropertyDescription> descriptions;
			if (descriptions.size() == 0)
			{
				descriptions = Animator::getPropertyDescriptions();
				descriptions << PropertyDescription("base_name", PropertyDescription::STRING);
				descriptions << PropertyDescription("first_frame", PropertyDescription::INT);
				descriptions << PropertyDescription("frame_count", PropertyDescription::INT);
			}
			return descriptions;
		}

		qstr FrameAnimation::getProperty(const qstr& name)
		{
			if (name == "base_name")	return this->baseName;
			if (name == "first_frame")	return qstr(this->firstFrame);
			if (name == "frame_count")	return qstr(this->frameCount);
			return Animator::getProperty(name);
		}

		bool FrameAnimation::setProperty(const qstr& name, const qstr& value)
		{
			if (name == "base_name")			this->baseName = value;
			else if (name == "first_frame")		this->firstFrame = value.toInt();
			else if (name == "frame_count")		this->frameCount = value.toInt();
			else if (name == "inherit_value")
			{
				qlog::warn(logTag, "Animators::FrameAnimation does not support 'inherit_value'!");
			}
			else
			{
				return Animator::setProperty(name, value);
			}
			return true;
		}

		// The frame comes from the animator's own value; there is no object value to read.
		float FrameAnimation::getObjectValue()
		{
			return 0.0f;
		}

		void FrameAnimation::setObjectValue(float)
		{
		}

		void FrameAnimation::update(float timeDelta)
		{
			// Nothing is shown while _advance returns false.
			if (!this->_advance(timeDelta))
			{
				return;
			}
			ImageBox* imageBox = dynamic_cast<ImageBox*>(this->parent);
			if (imageBox == nullptr)
			{
				// Once per animator: a misplaced animation would otherwise fill the log every frame.
				if (!this->errorLogged)
				{
					qlog::error(logTag, "Animators::FrameAnimation: parent object not a subclass of Objects::ImageBox!");
					this->errorLogged = true;
				}
				return;
			}
			float result = this->calculateValue(timeDelta);
			this->value = result;
			// Example with frameCount 10: a value of 3.7 gives frame 3, -1 gives 0, and 12 gives
			// 10, which the next check then replaces.
			int frame = (result > 0.0f ? (result < (float)this->frameCount ? (int)result : this->frameCount) : 0);
			if (!this->enabled || this->isExpired() || frame > this->frameCount - 1)
			{
				// Out of range, disabled or expired: with reset the first frame is shown,
				// otherwise the last, e.g. 9 for 10 frames.
				frame = (this->reset ? 0 : this->frameCount - 1);
			}
			// Example: baseName "walk", firstFrame 1 and frame 3 give "walk4".
			qstr imageName = this->baseName + qstr(this->firstFrame + frame);
			// A name that failed before is skipped, so the image box keeps the last frame it could
			// show.
			if (imageName == this->missingFrame)
			{
				return;
			}
			try
			{
				imageBox->trySetImageByName(imageName);
			}
			catch (quarn::exception& e)
			{
				// The image box keeps the last frame it could show.
				this->missingFrame = imageName;
				if (!this->errorLogged)
				{
					qlog::error(logTag, "Animators::FrameAnimation: " + e.getMessage());
					this->errorLogged = true;
				}
			}
		}
	}
}
