#pragma once

#include <quarn/qstr.h>

#include "tovanui/Animator.h"

namespace tovanui
{
	namespace Animators
	{
		// Changes the red channel of its parent object's colour (0 to 255); an unchanged channel is not written again.
		class RedChanger : public Animator
		{
		public:
			RedChanger(const qstr& name);
			RedChanger(const RedChanger& other) = default;

			// The factory: a new animator with that name.
			static Animator* createInstance(const qstr& name);

			RedChanger* clone() override;
			qstr getClassName() const override;
			float getObjectValue() override;
			void setObjectValue(float value) override;
			void update(float timeDelta) override;
		};
	}
}
