#include "tovanui/TileScroller.h"

#include "tovanui/TileImage.h"
#include "tovanui/TileScrollerX.h"
#include "tovanui/TileScrollerY.h"

#include "animators/findTileImage.h"

namespace tovanui
{
	namespace Animators
	{
		template <class Axis> TileScroller<Axis>::TileScroller(const qstr& name) : Animator(name), errorLogged(false)
		{
		}

		template <class Axis> Animator* TileScroller<Axis>::createInstance(const qstr& name)
		{
			return new TileScroller(name);
		}

		template <class Axis> TileScroller<Axis>* TileScroller<Axis>::clone()
		{
			return new TileScroller(*this);
		}

		template <class Axis> qstr TileScroller<Axis>::getClassName() const
		{
			return Axis::className;
		}

		template <class Axis> float TileScroller<Axis>::getObjectValue()
		{
			TileImage* tileImage = findTileImage(this->parent, Axis::className, this->errorLogged);
			return (tileImage != nullptr ? tileImage->getScroll().*Axis::component : 0.0f);
		}

		template <class Axis> void TileScroller<Axis>::setObjectValue(float value)
		{
			TileImage* tileImage = findTileImage(this->parent, Axis::className, this->errorLogged);
			if (tileImage != nullptr)
			{
				vekta::Vector2 scroll = tileImage->getScroll();
				scroll.*Axis::component = value;
				tileImage->setScroll(scroll);
			}
		}

		template <class Axis> void TileScroller<Axis>::update(float timeDelta)
		{
			this->_updateValue(timeDelta);
		}

		template class TileScroller<TileScrollerXAxis>;
		template class TileScroller<TileScrollerYAxis>;
	}
}
