#pragma once

#include <quarn/qstr.h>

#include "tovanui/Animator.h"

namespace tovanui
{
	namespace Animators
	{
		// Scales its parent object along y.
		class ScalerY : public Animator
		{
		public:
			ScalerY(const qstr& name);
			ScalerY(const ScalerY& other) = default;

			// The factory: a new animator with that name.
			static Animator* createInstance(const qstr& name);

			ScalerY* clone() override;
			qstr getClassName() const override;
			float getObjectValue() override;
			void setObjectValue(float value) override;
			void update(float timeDelta) override;
		};
	}
}
