#pragma once

#include <quarn/qstr.h>

#include "tovanui/Animator.h"

namespace tovanui
{
	namespace Animators
	{
		// Changes its parent object's width; the parent's anchored children follow and the parent is told "Resized".
		class ResizerX : public Animator
		{
		public:
			ResizerX(const qstr& name);
			ResizerX(const ResizerX& other) = default;

			// The factory: a new animator with that name.
			static Animator* createInstance(const qstr& name);

			ResizerX* clone() override;
			qstr getClassName() const override;
			float getObjectValue() override;
			void setObjectValue(float value) override;
			void update(float timeDelta) override;
		};
	}
}
