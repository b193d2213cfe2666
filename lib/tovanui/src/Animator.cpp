/*
 * Drives a float over time: update advances a timer, a start delay and the speed (changed by
 * acceleration), and calculateValue maps speed times time through a waveform, adds the offset and
 * snaps the sum to the discrete step. _updateValue and _updateChannel join the two and write the
 * result to the attached object through getObjectValue and setObjectValue; the channel variant
 * clamps it to 0..255. AnimationDelayExpired and AnimationExpired mark the start and end of a run,
 * and attachment or the end of the delay can take the object's current value as the offset.
 * Settings arrive as named string properties, and unknown names pass to BaseObject.
 */
#include "tovanui/Animator.h"

#include <math.h>

#include <quarn/qlog.h>
#include <quarn/qrandom.h>

#include "tovanui/Event.h"
#include "tovanui/tovanuiMain.h"

namespace tovanui
{
	// Indexed by AnimationFunction: entry i is the name of enum value i, so the order must follow
	// the enum from LINEAR to CUSTOM.
	static const char* const functionNames[] = { "linear", "sine", "square", "saw", "triangle", "noise", "custom" };

	// The fractional part in [0, 1), also for negative numbers.
	static float frac(float x)
	{
		// The outer fmodf folds 1 back to 0: x = -1 gives fmodf(1, 1) = 0, then 1 - 0 = 1, then 0;
		// x = -0.25 gives 0.75.
		return (x >= 0.0f ? fmodf(x, 1.0f) : fmodf(1.0f - fmodf(-x, 1.0f), 1.0f));
	}

	// Rounds down to a multiple of step, toward negative infinity: 7.3 with step 5 gives 5 and -2
	// gives -5; step 0 leaves the value unchanged.
	static float floorToStep(float value, int step)
	{
		return (step != 0 ? floorf(value / step) * step : value);
	}

	// The defaults give one linear period at speed 1 with amplitude 0.5, with no delay, no step
	// and no target.
	Animator::Animator(const qstr& name) :
		BaseObject(name), timeDelta(0.0f), value(0.0f), function(LINEAR), timer(0.0f), delay(0.0f), periods(1.0f),
		amplitude(0.5f), speed(1.0f), offset(0.0f), acceleration(0.0f), discreteStep(0), reset(false),
		inheritValue(false), target(0.0f), useTarget(false), customFunction(nullptr)
	{
	}

	qstr Animator::getClassName() const
	{
		return "Animator";
	}

	bool Animator::isExpired() const
	{
		// A negative period count never expires. Speed counts by magnitude, so periods 2 at speed
		// -0.5 expire once the timer passes 4.
		return (this->periods >= 0.0f && fabsf(this->speed) * this->timer > this->periods);
	}

	bool Animator::isAnimated()
	{
		return (this->enabled && this->delay <= 0.0f && !this->isExpired());
	}

	bool Animator::isWaitingAnimation()
	{
		return (this->enabled && !this->isExpired());
	}

	void Animator::notifyEvent(const qstr& type, EventArgs* args)
	{
		BaseObject::notifyEvent(type, args);
		// Attachment always takes the object's value as the starting point; the end of a delay
		// does so only with inherit_value, so the run starts from wherever the object is by then.
		if (type == Event::AttachedToObject || (type == Event::AnimationDelayExpired && this->inheritValue))
		{
			this->_inheritObjectValue();
		}
	}

	void Animator::_inheritObjectValue()
	{
		float current = this->getObjectValue();
		this->offset = current;
		this->value = current;
		if (this->useTarget)
		{
			// With a target the amplitude becomes the distance to it: an object at 10 with target
			// 30 gives offset 10 and amplitude 20, so LINEAR at speed 1 over one period ends at
			// 30.
			this->amplitude = this->target - current;
		}
	}

	void Animator::update(float timeDelta)
	{
		this->timeDelta = timeDelta;
		// Children update even while this animator is disabled.
		BaseObject::update(timeDelta);
		if (!this->enabled)
		{
			return;
		}
		// The delay is left at or below zero once it runs out, so later steps skip this branch.
		if (this->delay > 0.0f)
		{
			this->delay -= timeDelta;
			if (this->delay > 0.0f)
			{
				return;
			}
			this->notifyEvent(Event::AnimationDelayExpired, nullptr);
			// The delay that remained before this step.
			this->timeDelta = this->delay + timeDelta;
		}
		// Taken before the timer moves, so AnimationExpired fires only on the step that crosses
		// the end and not on every later step.
		bool expiredBefore = this->isExpired();
		this->timer += this->timeDelta;
		// Tiny accelerations are ignored; otherwise speed changes linearly with time, which also
		// moves the end point that isExpired checks.
		if (fabsf(this->acceleration) >= 0.0001f)
		{
			this->speed += this->acceleration * this->timeDelta;
		}
		if (!expiredBefore && this->isExpired())
		{
			this->notifyEvent(Event::AnimationExpired, nullptr);
		}
	}

	bool Animator::_advance(float timeDelta)
	{
		float delayBefore = this->delay;
		bool animatedBefore = this->isAnimated();
		Animator::update(timeDelta);
		// Also true on the step that ends the run or the delay, so the held end value or the
		// offset is written once after animation stops.
		return (animatedBefore || this->isAnimated() || (delayBefore > 0.0f && this->delay <= 0.0f));
	}

	void Animator::_updateValue(float timeDelta)
	{
		if (this->_advance(timeDelta))
		{
			// Read first so that CUSTOM without a function, which returns this->value, keeps the
			// object's current value.
			this->value = this->getObjectValue();
			float result = this->calculateValue(timeDelta);
			this->value = result;
			this->setObjectValue(result);
		}
	}

	void Animator::_updateChannel(float timeDelta)
	{
		if (this->_advance(timeDelta))
		{
			// Clamped to a colour byte's range; the object is written only when the whole byte
			// changes, so 100.2 to 100.7 leaves it alone.
			float result = fminf(fmaxf(this->calculateValue(timeDelta), 0.0f), 255.0f);
			this->value = result;
			if (_channelByte(result) != _channelByte(this->getObjectValue()))
			{
				this->setObjectValue(result);
			}
		}
	}

	unsigned char Animator::_channelByte(float value)
	{
		// Out-of-range floats have no integer part worth keeping; NaN counts as 0.
		if (!(value > -2147483648.0f && value < 2147483648.0f))
		{
			return 0;
		}
		// Truncates toward zero and keeps the low 8 bits: 200.9 gives 200.
		return (unsigned char)((long long)value & 0xFF);
	}

	float Animator::_discreteOffset() const
	{
		return floorToStep(this->offset, this->discreteStep);
	}

	float Animator::calculateValue(float timeDelta)
	{
		// While delayed, the output rests at the stepped offset.
		if (this->delay > 0.0f)
		{
			return this->_discreteOffset();
		}
		float time = this->timer;
		if (!this->enabled || this->isExpired())
		{
			if (this->reset)
			{
				return this->_discreteOffset();
			}
			// Hold the value where the run ended.
			time = this->periods / fabsf(this->speed);
		}
		// Phase counts periods: speed 0.5 after 3 seconds is 1.5 periods.
		float phase = this->speed * time;
		float result = 0.0f;
		switch (this->function)
		{
		case LINEAR:
			result = phase * this->amplitude;
			break;
		case SINE:
			// The phase times 360 degrees is turned into radians, one sine wave per period: phase
			// 0.25 gives the full amplitude.
			result = (float)sin((double)(phase * 360.0f * 0.017453292519943295f)) * this->amplitude;
			break;
		case SQUARE:
			// Gives +amplitude for the first half of each period and -amplitude for the second.
			result = (frac(phase) < 0.5f ? this->amplitude : -this->amplitude);
			break;
		case SAW:
			// Rises from -amplitude to +amplitude and is centred so that phase 0 gives 0: phase
			// 0.25 gives half the amplitude, and at 0.5 it jumps from nearly +amplitude to
			// -amplitude.
			result = (frac(phase + 0.5f) - 0.5f) * 2.0f * this->amplitude;
			break;
		case TRIANGLE:
		{
			float f = frac(phase);
			// 0 at phase 0, amplitude at 0.25, 0 at 0.5 and -amplitude at 0.75. The middle half
			// falls, so phase 0.5 gives (0.25 - 0.25) * -4 = 0; the outer quarters rise, so phase
			// 0.9 gives (0.4 - 0.5) * 4 = -0.4 amplitude.
			if (f >= 0.25f && f < 0.75f)
			{
				result = (frac(phase - 0.25f) - 0.25f) * -4.0f * this->amplitude;
			}
			else
			{
				result = (frac(phase + 0.5f) - 0.5f) * 4.0f * this->amplitude;
			}
			break;
		}
		case NOISE:
			// A zero step makes no new noise, which leaves only the offset.
			if (timeDelta > 0.0f)
			{
				// The project's generator gives 0..32767, the range this scale is made for.
				float range = this->speed * this->amplitude;
				// Uniform over [-range, range): speed 1 and amplitude 0.5 give -0.5 up to just
				// under 0.5. A range of 0 or less yields -range.
				result = (range > -range ? -range + quarn::qrand() * 2.0f * range / 32768.0f : -range);
			}
			break;
		case CUSTOM:
			result = (this->customFunction != nullptr ? this->customFunction(this, time) : this->value);
			break;
		}
		// Each function's output is relative to the offset, and the sum is snapped to the discrete
		// step.
		return floorToStep(this->offset + result, this->discreteStep);
	}

	// Properties.

	qarray<PropertyDescription> Animator::getPropertyDescriptions() const
	{
		// Filled on the first call and shared by all animators; 'func' is an alias of 'function',
		// and 'peak_to_peak' is twice the amplitude.
		static qarray<PropertyDescription> descriptions;
		if (descriptions.size() == 0)
		{
			descriptions = BaseObject::getPropertyDescriptions();
			descriptions << PropertyDescription("function", PropertyDescription::ENUM);
			descriptions << PropertyDescription("func", PropertyDescription::ENUM);
			descriptions << PropertyDescription("timer", PropertyDescription::FLOAT);
			descriptions << PropertyDescription("delay", PropertyDescription::FLOAT);
			descriptions << PropertyDescription("periods", PropertyDescription::FLOAT);
			descriptions << PropertyDescription("amplitude", PropertyDescription::FLOAT);
			descriptions << PropertyDescription("peak_to_peak", PropertyDescription::FLOAT);
			descriptions << PropertyDescription("speed", PropertyDescription::FLOAT);
			descriptions << PropertyDescription("offset", PropertyDescription::FLOAT);
			descriptions << PropertyDescription("acceleration", PropertyDescription::FLOAT);
			descriptions << PropertyDescription("discrete_step", PropertyDescription::INT);
			descriptions << PropertyDescription("reset", PropertyDescription::BOOL);
			descriptions << PropertyDescription("inherit_value", PropertyDescription::BOOL);
			descriptions << PropertyDescription("target", PropertyDescription::FLOAT);
			descriptions << PropertyDescription("time", PropertyDescription::FLOAT);
		}
		return descriptions;
	}

	qstr Animator::getProperty(const qstr& name)
	{
		if (name == "function" || name == "func")
		{
			// Falls back to an empty string if function holds a value outside the enum.
			return (this->function >= LINEAR && this->function <= CUSTOM ? qstr(functionNames[this->function]) : qstr(""));
		}
		if (name == "timer")			return qstr(this->timer);
		if (name == "delay")			return qstr(this->delay);
		if (name == "periods")			return qstr(this->periods);
		if (name == "amplitude")		return qstr(this->amplitude);
		// Twice the amplitude, since the periodic waveforms swing from -amplitude to +amplitude.
		if (name == "peak_to_peak")		return qstr(this->amplitude * 2.0f);
		if (name == "speed")			return qstr(this->speed);
		if (name == "offset")			return qstr(this->offset);
		if (name == "acceleration")		return qstr(this->acceleration);
		if (name == "discrete_step")	return qstr(this->discreteStep);
		if (name == "reset")			return (this->reset ? "1" : "0");
		if (name == "inherit_value")	return (this->inheritValue ? "1" : "0");
		if (name == "target")			return qstr(this->target);
		return BaseObject::getProperty(name);
	}

	bool Animator::setProperty(const qstr& name, const qstr& value)
	{
		if (name == "function" || name == "func")
		{
			for (int i = LINEAR; i <= CUSTOM; ++i)
			{
				if (value == functionNames[i])
				{
					this->function = (AnimationFunction)i;
					return true;
				}
			}
			// Only the long name warns about an unknown function, and 'func' fails silently; both
			// return false.
			if (name == "function")
			{
				qlog::warn(logTag, "'function=' does not support value '" + value + "'.");
			}
			return false;
		}
		if (name == "timer")				this->timer = value.toFloat();
		else if (name == "delay")			this->delay = value.toFloat();
		else if (name == "periods")			this->periods = value.toFloat();
		else if (name == "amplitude")		this->amplitude = value.toFloat();
		else if (name == "peak_to_peak")	this->amplitude = value.toFloat() * 0.5f;
		else if (name == "speed")			this->speed = value.toFloat();
		else if (name == "offset")			this->offset = value.toFloat();
		else if (name == "acceleration")	this->acceleration = value.toFloat();
		else if (name == "discrete_step")	this->discreteStep = value.toInt();
		else if (name == "reset")			this->reset = value.toBool();
		else if (name == "inherit_value")	this->inheritValue = value.toBool();
		else if (name == "target")
		{
			this->target = value.toFloat();
			// A target implies inheriting, so the amplitude is worked out again from the object's
			// value on attachment and when the delay ends.
			this->useTarget = true;
			this->inheritValue = true;
		}
		else if (name == "time")
		{
			float time = value.toFloat();
			if (time <= 0.0f)
			{
				qlog::warn(logTag, "Cannot set \"time\" to 0 or less.");
			}
			else
			{
				// Speed is in periods per second: time 4 gives speed 0.25, which is one period
				// every 4 seconds.
				this->speed = 1.0f / time;
			}
		}
		else
		{
			return BaseObject::setProperty(name, value);
		}
		return true;
	}
}
