#pragma once

#include <quarn/qstr.h>

#include "tovanui/Animator.h"

namespace tovanui
{
	namespace Animators
	{
		// Changes the green channel of its parent object's colour (0 to 255); an unchanged channel is not written again.
		class GreenChanger : public Animator
		{
		public:
			GreenChanger(const qstr& name);
			GreenChanger(const GreenChanger& other) = default;

			// The factory: a new animator with that name.
			static Animator* createInstance(const qstr& name);

			GreenChanger* clone() override;
			qstr getClassName() const override;
			float getObjectValue() override;
			void setObjectValue(float value) override;
			void update(float timeDelta) override;
		};
	}
}
