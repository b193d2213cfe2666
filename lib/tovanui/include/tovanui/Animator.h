#pragma once
// A dataset member that drives one value of its parent object over time: a periodic
// function of its clock, with delay, end, offset, amplitude and speed.

#include <quarn/qstr.h>

#include "tovanui/BaseObject.h"

namespace tovanui
{
	class Animator : public BaseObject
	{
	public:
		enum AnimationFunction
		{
			LINEAR = 0,
			SINE = 1,
			SQUARE = 2,
			SAW = 3,
			TRIANGLE = 4,
			NOISE = 5,
			CUSTOM = 6
		};

		// The CUSTOM function: the animator and the time, giving the value before the offset.
		typedef float (*CustomFunction)(Animator* animator, float time);

		Animator(const qstr& name);
		Animator(const Animator& other) = default;

		Animator* clone() override = 0;
		qstr getClassName() const override;
		// On attachment (and at the end of the delay with inherit_value) the parent's current
		// value becomes the offset, and the amplitude reaches the target when one is set.
		void notifyEvent(const qstr& type, EventArgs* args) override;
		// Enabled, past its delay and not expired.
		bool isAnimated() override;
		// Enabled and not expired; a delayed animator counts as waiting.
		bool isWaitingAnimation() override;
		qarray<PropertyDescription> getPropertyDescriptions() const override;
		qstr getProperty(const qstr& name) override;
		bool setProperty(const qstr& name, const qstr& value) override;
		// Advances the clock: the delay first, then the timer and the speed. Sends itself
		// "AnimationDelayExpired" and "AnimationExpired" at those moments. Writes nothing.
		void update(float timeDelta) override;

		// The current value of the driven quantity.
		virtual float getObjectValue() = 0;
		// Writes the driven quantity.
		virtual void setObjectValue(float value) = 0;

		// The value for the current clock; the time step matters only to NOISE.
		float calculateValue(float timeDelta);
		// Whether the periods are 0 or more and |speed| times the timer has gone past them.
		bool isExpired() const;

		float getTimeDelta() const { return this->timeDelta; }
		float getValue() const { return this->value; }
		void setValue(float value) { this->value = value; }
		AnimationFunction getFunction() const { return this->function; }
		void setFunction(AnimationFunction value) { this->function = value; }
		float getTimer() const { return this->timer; }
		void setTimer(float value) { this->timer = value; }
		float getDelay() const { return this->delay; }
		void setDelay(float value) { this->delay = value; }
		float getPeriods() const { return this->periods; }
		void setPeriods(float value) { this->periods = value; }
		float getAmplitude() const { return this->amplitude; }
		void setAmplitude(float value) { this->amplitude = value; }
		float getSpeed() const { return this->speed; }
		void setSpeed(float value) { this->speed = value; }
		float getOffset() const { return this->offset; }
		void setOffset(float value) { this->offset = value; }
		float getAcceleration() const { return this->acceleration; }
		void setAcceleration(float value) { this->acceleration = value; }
		int getDiscreteStep() const { return this->discreteStep; }
		void setDiscreteStep(int value) { this->discreteStep = value; }
		bool isReset() const { return this->reset; }
		void setReset(bool value) { this->reset = value; }
		bool isInheritValue() const { return this->inheritValue; }
		void setInheritValue(bool value) { this->inheritValue = value; }
		float getTarget() const { return this->target; }
		// Stores the end value; the amplitude is derived from it once the offset is inherited.
		void setTarget(float value) { this->target = value; }
		bool isUseTarget() const { return this->useTarget; }
		void setUseTarget(bool value) { this->useTarget = value; }
		CustomFunction getCustomFunction() const { return this->customFunction; }
		// The function CUSTOM runs; null makes CUSTOM give the last value.
		void setCustomFunction(CustomFunction value) { this->customFunction = value; }

	protected:
		float timeDelta;
		float value;
		AnimationFunction function;
		float timer;
		float delay;
		float periods;
		float amplitude;
		float speed;
		float offset;
		float acceleration;
		int discreteStep;
		bool reset;
		bool inheritValue;
		float target;
		bool useTarget;
		CustomFunction customFunction;

		// The offset alone, floored to the discrete step.
		float _discreteOffset() const;
		// Takes the parent's value as the offset, and the amplitude from the target.
		void _inheritObjectValue();
		// Runs Animator::update and tells whether this step should write the quantity: the
		// animator was running before it, is running after it, or the step ended its delay.
		bool _advance(float timeDelta);
		// The update of the plain quantities: advance, then write calculateValue.
		void _updateValue(float timeDelta);
		// The update of a colour channel: advance, then write the clamped value only when
		// its whole part differs from the channel's.
		void _updateChannel(float timeDelta);
		// A channel byte from a value: the low 8 bits of its whole part.
		static unsigned char _channelByte(float value);
	};
}
