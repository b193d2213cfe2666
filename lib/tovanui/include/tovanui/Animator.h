#pragma once
// A dataset member that drives one value of its parent object over time.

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
		// Enabled, past its delay and not expired.
		bool isAnimated() override;
		// Enabled and not expired; a delayed animator counts as waiting.
		bool isWaitingAnimation() override;

		// The current value of the driven quantity.
		virtual float getObjectValue() = 0;
		// Writes the driven quantity.
		virtual void setObjectValue(float value) = 0;

		// Whether the periods are 0 or more and |speed| times the timer has gone past them.
		bool isExpired() const;

		float getTimer() const { return this->timer; }
		void setTimer(float value) { this->timer = value; }
		float getDelay() const { return this->delay; }
		void setDelay(float value) { this->delay = value; }
		float getPeriods() const { return this->periods; }
		void setPeriods(float value) { this->periods = value; }
		float getSpeed() const { return this->speed; }
		void setSpeed(float value) { this->speed = value; }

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
	};
}
