/*
 * Animates the vertical scale of the parent object through the shared value update; with no parent
 * it reads 0 and writes nothing.
 */
#include "tovanui/ScalerY.h"

#include "tovanui/Object.h"

namespace tovanui
{
	namespace Animators
	{
		ScalerY::ScalerY(const qstr& name) : Animator(name)
		{
		}

		Animator* ScalerY::createInstance(const qstr& name)
		{
			return new ScalerY(name);
		}

		ScalerY* ScalerY::clone()
		{
			return new ScalerY(*this);
		}

		qstr ScalerY::getClassName() const
		{
			return "ScalerY";
		}

		float ScalerY::getObjectValue()
		{
			return (this->parent != nullptr ? this->parent->getScale().y : 0.0f);
		}

		void ScalerY::setObjectValue(float value)
		{
			if (this->parent == nullptr)
			{
				return;
			}
			// The horizontal scale is read back and kept, so only y changes.
			this->parent->setScale(vekta::Vector2(this->parent->getScale().x, value));
		}

		void ScalerY::update(float timeDelta)
		{
			this->_updateValue(timeDelta);
		}
	}
}
