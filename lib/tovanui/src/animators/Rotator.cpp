/*
 * Animates the parent object's angle through the shared value update; with no parent it reads 0
 * and writes nothing.
 */
#include "tovanui/Rotator.h"

#include "tovanui/Object.h"

namespace tovanui
{
	namespace Animators
	{
		Rotator::Rotator(const qstr& name) : Animator(name)
		{
		}

		Animator* Rotator::createInstance(const qstr& name)
		{
			return new Rotator(name);
		}

		Rotator* Rotator::clone()
		{
			return new Rotator(*this);
		}

		qstr Rotator::getClassName() const
		{
			return "Rotator";
		}

		float Rotator::getObjectValue()
		{
			return (this->parent != nullptr ? this->parent->getAngle() : 0.0f);
		}

		void Rotator::setObjectValue(float value)
		{
			if (this->parent == nullptr)
			{
				return;
			}
			// The value is passed on as the angle unchanged.
			this->parent->setAngle(value);
		}

		void Rotator::update(float timeDelta)
		{
			this->_updateValue(timeDelta);
		}
	}
}
