/*
 * Animates the vertical scroll of the tile image shown by the parent image box. A wrong parent or
 * image makes reads return 0 and writes do nothing, with one logged error per animator.
 */
#include "tovanui/TileScrollerY.h"

#include "animators/findTileImage.h"

namespace tovanui
{
	namespace Animators
	{
		TileScrollerY::TileScrollerY(const qstr& name) : Animator(name), errorLogged(false)
		{
		}

		Animator* TileScrollerY::createInstance(const qstr& name)
		{
			return new TileScrollerY(name);
		}

		TileScrollerY* TileScrollerY::clone()
		{
			return new TileScrollerY(*this);
		}

		qstr TileScrollerY::getClassName() const
		{
			return "TileScrollerY";
		}

		float TileScrollerY::getObjectValue()
		{
			TileImage* tileImage = findTileImage(this->parent, "TileScrollerY", this->errorLogged);
			return (tileImage != nullptr ? tileImage->getScroll().y : 0.0f);
		}

		void TileScrollerY::setObjectValue(float value)
		{
			TileImage* tileImage = findTileImage(this->parent, "TileScrollerY", this->errorLogged);
			if (tileImage != nullptr)
			{
				// The horizontal scroll is read back and kept, so only y changes.
				tileImage->setScroll(vekta::Vector2(tileImage->getScroll().x, value));
			}
		}

		void TileScrollerY::update(float timeDelta)
		{
			this->_updateValue(timeDelta);
		}
	}
}
