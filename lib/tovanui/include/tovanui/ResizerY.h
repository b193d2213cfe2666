#pragma once

#include <quarn/qstr.h>

#include "tovanui/Animator.h"

namespace tovanui
{
	namespace Animators
	{
		// Changes its parent object's height; the parent's anchored children follow and the parent is told "Resized".
		class ResizerY : public Animator
		{
		public:
			ResizerY(const qstr& name);
			ResizerY(const ResizerY& other) = default;

			// The factory: a new animator with that name.
			static Animator* createInstance(const qstr& name);

			ResizerY* clone() override;
			qstr getClassName() const override;
			float getObjectValue() override;
			void setObjectValue(float value) override;
			void update(float timeDelta) override;
		};
	}
}
