/*
 * Animates the parent object's width through the shared value update; with no parent it reads 0
 * and writes nothing.
 */
#include "tovanui/ResizerX.h"

#include "tovanui/Object.h"

namespace tovanui
{
	namespace Animators
	{
		ResizerX::ResizerX(const qstr& name) : Animator(name)
		{
		}

		Animator* ResizerX::createInstance(const qstr& name)
		{
			return new ResizerX(name);
		}

		ResizerX* ResizerX::clone()
		{
			return new ResizerX(*this);
		}

		qstr ResizerX::getClassName() const
		{
			return "ResizerX";
		}

		float ResizerX::getObjectValue()
		{
			return (this->parent != nullptr ? this->parent->getWidth() : 0.0f);
		}

		void ResizerX::setObjectValue(float value)
		{
			if (this->parent == nullptr)
			{
				return;
			}
			// Only the width changes; the height is left as it is.
			this->parent->setWidth(value);
		}

		void ResizerX::update(float timeDelta)
		{
			this->_updateValue(timeDelta);
		}
	}
}
