#pragma once

#include <quarn/qstr.h>

#include "tovanui/Animator.h"

namespace tovanui
{
	namespace Animators
	{
		// Scrolls the tile image shown by its parent image box along y. Anywhere else it writes nothing and logs the misplacement once.
		class TileScrollerY : public Animator
		{
		public:
			TileScrollerY(const qstr& name);
			TileScrollerY(const TileScrollerY& other) = default;

			// The factory: a new animator with that name.
			static Animator* createInstance(const qstr& name);

			TileScrollerY* clone() override;
			qstr getClassName() const override;
			// The scroll offset; 0 without a tile image.
			float getObjectValue() override;
			void setObjectValue(float value) override;
			void update(float timeDelta) override;

		protected:
			bool errorLogged;
		};
	}
}
