#pragma once

#include <quarn/qstr.h>

#include "tovanui/Animator.h"

namespace tovanui
{
	namespace Animators
	{
		// Scrolls the tile image shown by its parent image box along x. Anywhere else it writes nothing and logs the misplacement once.
		class TileScrollerX : public Animator
		{
		public:
			TileScrollerX(const qstr& name);
			TileScrollerX(const TileScrollerX& other) = default;

			// The factory: a new animator with that name.
			static Animator* createInstance(const qstr& name);

			TileScrollerX* clone() override;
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
