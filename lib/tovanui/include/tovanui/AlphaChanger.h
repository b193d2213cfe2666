#pragma once

#include <quarn/qstr.h>

#include "tovanui/Animator.h"

namespace tovanui
{
	namespace Animators
	{
		// Changes the alpha channel of its parent object's colour (0 to 255); an unchanged channel is not written again.
		class AlphaChanger : public Animator
		{
		public:
			AlphaChanger(const qstr& name);
			AlphaChanger(const AlphaChanger& other) = default;

			// The factory: a new animator with that name.
			static Animator* createInstance(const qstr& name);

			AlphaChanger* clone() override;
			qstr getClassName() const override;
			float getObjectValue() override;
			void setObjectValue(float value) override;
			void update(float timeDelta) override;
		};
	}
}
