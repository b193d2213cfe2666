/*
 * Animates the parent object's x position through the shared value update; with no parent it reads
 * 0 and writes nothing.
 */
#include "tovanui/MoverX.h"

#include "tovanui/Object.h"

namespace tovanui
{
	namespace Animators
	{
		MoverX::MoverX(const qstr& name) : Animator(name)
		{
		}

		Animator* MoverX::createInstance(const qstr& name)
		{
			return new MoverX(name);
		}

		MoverX* MoverX::clone()
		{
			return new MoverX(*this);
		}

		qstr MoverX::getClassName() const
		{
			return "MoverX";
		}

		float MoverX::getObjectValue()
		{
			return (this->parent != nullptr ? this->parent->getX() : 0.0f);
		}

		void MoverX::setObjectValue(float value)
		{
			if (this->parent == nullptr)
			{
				return;
			}
			// Only x is written; y is left as it is.
			this->parent->setX(value);
		}

		void MoverX::update(float timeDelta)
		{
			this->_updateValue(timeDelta);
		}
	}
}
