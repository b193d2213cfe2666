/*
 * Animates the horizontal scale of the parent object through the shared value update; with no
 * parent it reads 0 and writes nothing.
 */
#include "tovanui/ScalerX.h"

#include "tovanui/Object.h"

namespace tovanui
{
	namespace Animators
	{
		ScalerX::ScalerX(const qstr& name) : Animator(name)
		{
		}

		Animator* ScalerX::createInstance(const qstr& name)
		{
			return new ScalerX(name);
		}

		ScalerX* ScalerX::clone()
		{
			return new ScalerX(*this);
		}

		qstr ScalerX::getClassName() const
		{
			return "ScalerX";
		}

		float ScalerX::getObjectValue()
		{
			return (this->parent != nullptr ? this->parent->getScale().x : 0.0f);
		}

		void ScalerX::setObjectValue(float value)
		{
			if (this->parent == nullptr)
			{
				return;
			}
			// The vertical scale is read back and kept, so only x changes.
			this->parent->setScale(vekta::Vector2(value, this->parent->getScale().y));
		}

		void ScalerX::update(float timeDelta)
		{
			this->_updateValue(timeDelta);
		}
	}
}
