#pragma once
// The animators that drive one number of their parent object (position, size, angle, scale,
// a colour channel) differ only in how that number is read and written; Quantity says how:
//   static constexpr const char* className: the class and factory name;
//   static constexpr bool channel: a colour channel byte (setByte) or a plain float (set);
//   static float get(Object& object), and set(Object&, float) or setByte(Object&, unsigned char).
// The kinds below give all but the name.

#include <quarn/qstr.h>
#include <tovan/Color.h>
#include <vekta/Vector2.h>

#include "tovanui/Animator.h"
#include "tovanui/Object.h"

namespace tovanui
{
	namespace Animators
	{
		template <class Quantity> class QuantityAnimator : public Animator
		{
		public:
			static constexpr const char* className = Quantity::className;

			QuantityAnimator(const qstr& name) : Animator(name) { }
			QuantityAnimator(const QuantityAnimator& other) = default;

			// The factory: a new animator with that name.
			static Animator* createInstance(const qstr& name) { return new QuantityAnimator(name); }

			QuantityAnimator* clone() override { return new QuantityAnimator(*this); }
			qstr getClassName() const override { return Quantity::className; }
			// 0 without a parent.
			float getObjectValue() override { return (this->parent != nullptr ? Quantity::get(*this->parent) : 0.0f); }

			// Nothing without a parent; a channel takes the low 8 bits of the whole part.
			void setObjectValue(float value) override
			{
				if (this->parent == nullptr)
				{
					return;
				}
				if constexpr (Quantity::channel)
				{
					Quantity::setByte(*this->parent, _channelByte(value));
				}
				else
				{
					Quantity::set(*this->parent, value);
				}
			}

			// A channel is written again only when its whole part changes.
			void update(float timeDelta) override
			{
				if constexpr (Quantity::channel)
				{
					this->_updateChannel(timeDelta);
				}
				else
				{
					this->_updateValue(timeDelta);
				}
			}
		};

		// A float of the object behind a getter and a setter.
		template <float (Object::*Get)() const, void (Object::*Set)(float)> struct ObjectFloat
		{
			static constexpr bool channel = false;
			static float get(Object& object) { return (object.*Get)(); }
			static void set(Object& object, float value) { (object.*Set)(value); }
		};

		// One axis of the object's scale.
		template <float vekta::Vector2::*Axis> struct ScaleAxis
		{
			static constexpr bool channel = false;
			static float get(Object& object) { return object.getScale().*Axis; }
			static void set(Object& object, float value)
			{
				vekta::Vector2 scale = object.getScale();
				scale.*Axis = value;
				object.setScale(scale);
			}
		};

		// One byte of the object's colour.
		template <unsigned char tovan::Color::*Channel> struct ColorChannel
		{
			static constexpr bool channel = true;
			static float get(Object& object) { return (float)(object.getColor().*Channel); }
			static void setByte(Object& object, unsigned char value)
			{
				tovan::Color color = object.getColor();
				color.*Channel = value;
				object.setColor(color);
			}
		};
	}
}
