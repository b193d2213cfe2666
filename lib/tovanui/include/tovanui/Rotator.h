#pragma once

#include <quarn/qstr.h>

#include "tovanui/Animator.h"

namespace tovanui
{
	namespace Animators
	{
		// Turns its parent object; the value is its angle in degrees.
		class Rotator : public Animator
		{
		public:
			Rotator(const qstr& name);
			Rotator(const Rotator& other) = default;

			// The factory: a new animator with that name.
			static Animator* createInstance(const qstr& name);

			Rotator* clone() override;
			qstr getClassName() const override;
			float getObjectValue() override;
			void setObjectValue(float value) override;
			void update(float timeDelta) override;
		};
	}
}
