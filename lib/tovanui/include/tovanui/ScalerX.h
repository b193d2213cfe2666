#pragma once

#include <quarn/qstr.h>

#include "tovanui/Animator.h"

namespace tovanui
{
	namespace Animators
	{
		// Scales its parent object along x.
		class ScalerX : public Animator
		{
		public:
			ScalerX(const qstr& name);
			ScalerX(const ScalerX& other) = default;

			// The factory: a new animator with that name.
			static Animator* createInstance(const qstr& name);

			ScalerX* clone() override;
			qstr getClassName() const override;
			float getObjectValue() override;
			void setObjectValue(float value) override;
			void update(float timeDelta) override;
		};
	}
}
