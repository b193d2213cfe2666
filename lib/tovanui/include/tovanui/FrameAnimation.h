#pragma once

#include <quarn/qstr.h>

#include "tovanui/Animator.h"

namespace tovanui
{
	namespace Animators
	{
		// Shows the images <base name><first frame> to <base name><first frame + count - 1> in
		// its parent image box as its value grows from 0, then holds the last frame (or, with
		// reset, returns to the first).
		class FrameAnimation : public Animator
		{
		public:
			FrameAnimation(const qstr& name);
			FrameAnimation(const FrameAnimation& other) = default;

			// The factory: a new animator with that name.
			static Animator* createInstance(const qstr& name);

			FrameAnimation* clone() override;
			qstr getClassName() const override;
			// On attachment the frame of the current clock is shown at once, even while delayed.
			void notifyEvent(const qstr& type, EventArgs* args) override;
			// Also needs a base name and a frame count above 0.
			bool isAnimated() override;
			qarray<PropertyDescription> getPropertyDescriptions() const override;
			qstr getProperty(const qstr& name) override;
			// "inherit_value" is refused with a warning.
			bool setProperty(const qstr& name, const qstr& value) override;
			// Always 0: the frame is the value itself.
			float getObjectValue() override;
			// Nothing: frames are shown by update.
			void setObjectValue(float value) override;
			void update(float timeDelta) override;

			qstr getBaseName() const { return this->baseName; }
			void setBaseName(const qstr& value) { this->baseName = value; }
			int getFirstFrame() const { return this->firstFrame; }
			void setFirstFrame(int value) { this->firstFrame = value; }
			int getFrameCount() const { return this->frameCount; }
			void setFrameCount(int value) { this->frameCount = value; }

		protected:
			qstr baseName;
			int firstFrame;
			int frameCount;
			// A frame name the dataset lacked: it is not looked up again, so the last good
			// frame stays shown; the error is logged once per animator.
			qstr missingFrame;
			bool errorLogged;
		};
	}
}
