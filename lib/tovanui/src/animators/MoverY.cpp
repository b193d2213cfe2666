/*
 * Animates the parent object's y position through the shared value update; with no parent it reads
 * 0 and writes nothing.
 */
#include "tovanui/MoverY.h"

#include "tovanui/Object.h"

namespace tovanui
{
	namespace Animators
	{
		MoverY::MoverY(const qstr& name) : Animator(name)
		{
		}

		Animator* MoverY::createInstance(const qstr& name)
		{
			return new MoverY(name);
		}

		MoverY* MoverY::clone()
		{
			return new MoverY(*this);
		}

		qstr MoverY::getClassName() const
		{
			return "MoverY";
		}

		float MoverY::getObjectValue()
		{
			return (this->parent != nullptr ? this->parent->getY() : 0.0f);
		}

		void MoverY::setObjectValue(float value)
		{
			if (this->parent == nullptr)
			{
				return;
			}
			// Only y is written; x is left as it is.
			this->parent->setY(value);
		}

		void MoverY::update(float timeDelta)
		{
			this->_updateValue(timeDelta);
		}
	}
}
