#pragma once
// Scrolls the tile image shown by its parent image box along one axis. Anywhere else it
// writes nothing and logs the misplacement once. Axis gives the class and factory name
// (className) and the scroll component it drives (component).

#include <quarn/qstr.h>

#include "tovanui/Animator.h"

namespace tovanui
{
	namespace Animators
	{
		template <class Axis> class TileScroller : public Animator
		{
		public:
			static constexpr const char* className = Axis::className;

			TileScroller(const qstr& name);
			TileScroller(const TileScroller& other) = default;

			// The factory: a new animator with that name.
			static Animator* createInstance(const qstr& name);

			TileScroller* clone() override;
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
