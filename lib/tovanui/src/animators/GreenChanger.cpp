/*
 * Animates the green channel of the parent object's color through the shared channel update; with
 * no parent it reads 0 and writes nothing.
 */
#include "tovanui/GreenChanger.h"

#include "tovanui/Object.h"

namespace tovanui
{
	namespace Animators
	{
		GreenChanger::GreenChanger(const qstr& name) : Animator(name)
		{
		}

		Animator* GreenChanger::createInstance(const qstr& name)
		{
			return new GreenChanger(name);
		}

		GreenChanger* GreenChanger::clone()
		{
			return new GreenChanger(*this);
		}

		qstr GreenChanger::getClassName() const
		{
			return "GreenChanger";
		}

		float GreenChanger::getObjectValue()
		{
			return (this->parent != nullptr ? (float)this->parent->getColor().g : 0.0f);
		}

		void GreenChanger::setObjectValue(float value)
		{
			if (this->parent == nullptr)
			{
				return;
			}
			// The full color is read and written back, so the other channels stay unchanged.
			tovan::Color color = this->parent->getColor();
			color.g = _channelByte(value);
			this->parent->setColor(color);
		}

		void GreenChanger::update(float timeDelta)
		{
			this->_updateChannel(timeDelta);
		}
	}
}
