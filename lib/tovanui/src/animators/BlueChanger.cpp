/*
 * Animates the blue channel of the parent object's color through the shared channel update; with
 * no parent it reads 0 and writes nothing.
 */
#include "tovanui/BlueChanger.h"

#include "tovanui/Object.h"

namespace tovanui
{
	namespace Animators
	{
		BlueChanger::BlueChanger(const qstr& name) : Animator(name)
		{
		}

		Animator* BlueChanger::createInstance(const qstr& name)
		{
			return new BlueChanger(name);
		}

		BlueChanger* BlueChanger::clone()
		{
			return new BlueChanger(*this);
		}

		qstr BlueChanger::getClassName() const
		{
			return "BlueChanger";
		}

		float BlueChanger::getObjectValue()
		{
			return (this->parent != nullptr ? (float)this->parent->getColor().b : 0.0f);
		}

		void BlueChanger::setObjectValue(float value)
		{
			if (this->parent == nullptr)
			{
				return;
			}
			// The full color is read and written back, so the other channels stay unchanged.
			tovan::Color color = this->parent->getColor();
			color.b = _channelByte(value);
			this->parent->setColor(color);
		}

		void BlueChanger::update(float timeDelta)
		{
			this->_updateChannel(timeDelta);
		}
	}
}
