#pragma once

#include <quarn/qstr.h>

#include "tovanui/Animator.h"

namespace tovanui
{
	namespace Animators
	{
		// Moves its parent object along y.
		class MoverY : public Animator
		{
		public:
			MoverY(const qstr& name);
			MoverY(const MoverY& other) = default;

			// The factory: a new animator with that name.
			static Animator* createInstance(const qstr& name);

			MoverY* clone() override;
			qstr getClassName() const override;
			float getObjectValue() override;
			void setObjectValue(float value) override;
			void update(float timeDelta) override;
		};
	}
}
