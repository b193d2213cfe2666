#pragma once

#include <quarn/qstr.h>

#include "tovanui/Animator.h"

namespace tovanui
{
	namespace Animators
	{
		// Moves its parent object along x.
		class MoverX : public Animator
		{
		public:
			MoverX(const qstr& name);
			MoverX(const MoverX& other) = default;

			// The factory: a new animator with that name.
			static Animator* createInstance(const qstr& name);

			MoverX* clone() override;
			qstr getClassName() const override;
			float getObjectValue() override;
			void setObjectValue(float value) override;
			void update(float timeDelta) override;
		};
	}
}
