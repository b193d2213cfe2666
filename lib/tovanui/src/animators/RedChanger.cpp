/*
 * Animates the red channel of the parent object's color through the shared channel update; with no
 * parent it reads 0 and writes nothing.
 */
#include "tovanui/RedChanger.h"

#include "tovanui/Object.h"

namespace tovanui
{
	namespace Animators
	{
		RedChanger::RedChanger(const qstr& name) : Animator(name)
		{
		}

		Animator* RedChanger::createInstance(const qstr& name)
		{
			return new RedChanger(name);
		}

		RedChanger* RedChanger::clone()
		{
			return new RedChanger(*this);
		}

		qstr RedChanger::getClassName() const
		{
			return "RedChanger";
		}

		float RedChanger::getObjectValue()
		{
			return (this->parent != nullptr ? (float)this->parent->getColor().r : 0.0f);
		}

		void RedChanger::setObjectValue(float value)
		{
			if (this->parent == nullptr)
			{
				return;
			}
			// The full color is read and written back, so the other channels stay unchanged.
			tovan::Color color = this->parent->getColor();
			color.r = _channelByte(value);
			this->parent->setColor(color);
		}

		void RedChanger::update(float timeDelta)
		{
			this->_updateChannel(timeDelta);
		}
	}
}
