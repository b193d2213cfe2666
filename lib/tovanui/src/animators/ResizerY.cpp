/*
 * Animates the parent object's height through the shared value update; with no parent it reads 0
 * and writes nothing.
 */
#include "tovanui/ResizerY.h"

#include "tovanui/Object.h"

namespace tovanui
{
	namespace Animators
	{
		ResizerY::ResizerY(const qstr& name) : Animator(name)
		{
		}

		Animator* ResizerY::createInstance(const qstr& name)
		{
			return new ResizerY(name);
		}

		ResizerY* ResizerY::clone()
		{
			return new ResizerY(*this);
		}

		qstr ResizerY::getClassName() const
		{
			return "ResizerY";
		}

		float ResizerY::getObjectValue()
		{
			return (this->parent != nullptr ? this->parent->getHeight() : 0.0f);
		}

		void ResizerY::setObjectValue(float value)
		{
			if (this->parent == nullptr)
			{
				return;
			}
			// Only the height changes; the width is left as it is.
			this->parent->setHeight(value);
		}

		void ResizerY::update(float timeDelta)
		{
			this->_updateValue(timeDelta);
		}
	}
}
