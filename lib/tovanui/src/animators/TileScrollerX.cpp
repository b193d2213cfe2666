/*
 * Animates the horizontal scroll of the tile image shown by the parent image box. A wrong parent
 * or image makes reads return 0 and writes do nothing, with one logged error per animator.
 */
#include "tovanui/TileScrollerX.h"

#include "animators/findTileImage.h"

namespace tovanui
{
	namespace Animators
	{
		TileScrollerX::TileScrollerX(const qstr& name) : Animator(name), errorLogged(false)
		{
		}

		Animator* TileScrollerX::createInstance(const qstr& name)
		{
			return new TileScrollerX(name);
		}

		TileScrollerX* TileScrollerX::clone()
		{
			return new TileScrollerX(*this);
		}

		qstr TileScrollerX::getClassName() const
		{
			return "TileScrollerX";
		}

		float TileScrollerX::getObjectValue()
		{
			TileImage* tileImage = findTileImage(this->parent, "TileScrollerX", this->errorLogged);
			return (tileImage != nullptr ? tileImage->getScroll().x : 0.0f);
		}

		void TileScrollerX::setObjectValue(float value)
		{
			TileImage* tileImage = findTileImage(this->parent, "TileScrollerX", this->errorLogged);
			if (tileImage != nullptr)
			{
				// The vertical scroll is read back and kept, so only x changes.
				tileImage->setScroll(vekta::Vector2(value, tileImage->getScroll().y));
			}
		}

		void TileScrollerX::update(float timeDelta)
		{
			this->_updateValue(timeDelta);
		}
	}
}
