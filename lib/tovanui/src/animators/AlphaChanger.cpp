/*
 * Animates the alpha channel of the parent object's color through the shared channel update; with
 * no parent it reads 0 and writes nothing.
 */
#include "tovanui/AlphaChanger.h"

#include "tovanui/Object.h"

namespace tovanui
{
	namespace Animators
	{
		AlphaChanger::AlphaChanger(const qstr& name) : Animator(name)
		{
		}

		Animator* AlphaChanger::createInstance(const qstr& name)
		{
			return new AlphaChanger(name);
		}

		AlphaChanger* AlphaChanger::clone()
		{
			return new AlphaChanger(*this);
		}

		qstr AlphaChanger::getClassName() const
		{
			return "AlphaChanger";
		}

		float AlphaChanger::getObjectValue()
		{
			return (this->parent != nullptr ? (float)this->parent->getColor().a : 0.0f);
		}

		void AlphaChanger::setObjectValue(float value)
		{
			if (this->parent == nullptr)
			{
				return;
			}
			// The full color is read and written back, so red, green and blue stay unchanged.
			tovan::Color color = this->parent->getColor();
			color.a = _channelByte(value);
			this->parent->setColor(color);
		}

		void AlphaChanger::update(float timeDelta)
		{
			this->_updateChannel(timeDelta);
		}
	}
}
