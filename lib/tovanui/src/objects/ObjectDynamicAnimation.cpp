// One-call animations of objects: each call makes a short-lived animator the object owns
// apart from its child animators; the object's update runs them and deletes the finished ones.

#include "tovanui/Object.h"

#include <tovan/tovanUtil.h>

#include "tovanui/AlphaChanger.h"
#include "tovanui/BlueChanger.h"
#include "tovanui/GreenChanger.h"
#include "tovanui/MoverX.h"
#include "tovanui/MoverY.h"
#include "tovanui/RedChanger.h"
#include "tovanui/ResizerX.h"
#include "tovanui/ResizerY.h"
#include "tovanui/Rotator.h"
#include "tovanui/ScalerX.h"
#include "tovanui/ScalerY.h"

namespace tovanui
{
	using namespace Animators;

	// Runs from the current value to the target.
	static Animator* aim(Animator* animator, float current, float target)
	{
		// Offset is the start value and amplitude the signed distance to the target, so moving
		// rect.x from 100 to 250 gives offset 100 and amplitude 150, and from 250 to 100 gives
		// amplitude -150.
		animator->setOffset(current);
		animator->setAmplitude(target - current);
		return animator;
	}

	// Without a delay, runs from the current value at once; with one, starts from whatever
	// value the quantity has when the delay runs out. A negative delay never counts down.
	static Animator* aimLater(Animator* animator, float current, float target, float delay)
	{
		// Only an exact zero takes the immediate path; any other delay, negative included,
		// switches the animator to target mode, and the current value passed in is then unused.
		if (delay == 0.0f)
		{
			return aim(animator, current, target);
		}
		// The end point is stored as an absolute target instead of an amplitude, because the start
		// value is not known until the delay has run out.
		animator->setTarget(target);
		animator->setUseTarget(true);
		animator->setInheritValue(true);
		animator->setDelay(delay);
		return animator;
	}

	// Shared setup for every one-call animation: the factory builds the animator under a name
	// generated with the "dynamic_animator_" prefix, it joins dynamicAnimators, runs at the
	// caller's speed for one period and points back at this object through its parent field. No
	// start or end value is set here; the caller still has to aim it with aim or aimLater.
	Animator* Object::_createDynamicAnimator(Animator* (*factory)(const qstr& name), float speed)
	{
		Animator* animator = factory(tovan::generateName("dynamic_animator_"));
		this->dynamicAnimators << animator;
		animator->setSpeed(speed);
		animator->setPeriods(1.0f);
		animator->parent = this;
		return animator;
	}

	// Deletes every dynamic animator whose class name equals the given one exactly and keeps the
	// others in their order. The list is copied and cleared first and then rebuilt, so it is never
	// modified while being walked. Example: [MoverX a, MoverY b, MoverX c] with MoverX deletes a
	// and c and leaves [b].
	void Object::_deleteDynamicAnimators(const qstr& className)
	{
		qarray<Animator*> animators = this->dynamicAnimators;
		this->dynamicAnimators.clear();
		for (Animator* animator : animators)
		{
			if (animator->getClassName() == className)
			{
				delete animator;
			}
			else
			{
				this->dynamicAnimators << animator;
			}
		}
	}

	// Replace.

	Animator* Object::moveX(float x, float speed)
	{
		// Replace calls first drop every dynamic animator of the same class, queued ones with
		// pending delays included, so a queue built for that quantity is cancelled and only the
		// new animator drives it.
		this->_deleteDynamicAnimators(MoverX::className);
		return aim(this->_createDynamicAnimator(&MoverX::createInstance, speed), this->rect.x, x);
	}

	Animator* Object::moveY(float y, float speed)
	{
		this->_deleteDynamicAnimators(MoverY::className);
		return aim(this->_createDynamicAnimator(&MoverY::createInstance, speed), this->rect.y, y);
	}

	// Clears both axes before creating one animator per axis; nothing is returned because two
	// animators are made.
	void Object::move(float x, float y, float speed)
	{
		this->_deleteDynamicAnimators(MoverX::className);
		this->_deleteDynamicAnimators(MoverY::className);
		aim(this->_createDynamicAnimator(&MoverX::createInstance, speed), this->rect.x, x);
		aim(this->_createDynamicAnimator(&MoverY::createInstance, speed), this->rect.y, y);
	}

	Animator* Object::scaleX(float x, float speed)
	{
		this->_deleteDynamicAnimators(ScalerX::className);
		return aim(this->_createDynamicAnimator(&ScalerX::createInstance, speed), this->scaleFactor.x, x);
	}

	Animator* Object::scaleY(float y, float speed)
	{
		this->_deleteDynamicAnimators(ScalerY::className);
		return aim(this->_createDynamicAnimator(&ScalerY::createInstance, speed), this->scaleFactor.y, y);
	}

	void Object::scale(float x, float y, float speed)
	{
		this->_deleteDynamicAnimators(ScalerX::className);
		this->_deleteDynamicAnimators(ScalerY::className);
		aim(this->_createDynamicAnimator(&ScalerX::createInstance, speed), this->scaleFactor.x, x);
		aim(this->_createDynamicAnimator(&ScalerY::createInstance, speed), this->scaleFactor.y, y);
	}

	Animator* Object::resizeX(float width, float speed)
	{
		this->_deleteDynamicAnimators(ResizerX::className);
		return aim(this->_createDynamicAnimator(&ResizerX::createInstance, speed), this->rect.width, width);
	}

	Animator* Object::resizeY(float height, float speed)
	{
		this->_deleteDynamicAnimators(ResizerY::className);
		return aim(this->_createDynamicAnimator(&ResizerY::createInstance, speed), this->rect.height, height);
	}

	Animator* Object::rotate(float angle, float speed)
	{
		this->_deleteDynamicAnimators(Rotator::className);
		return aim(this->_createDynamicAnimator(&Rotator::createInstance, speed), this->angle, angle);
	}

	Animator* Object::changeRed(unsigned char red, float speed)
	{
		this->_deleteDynamicAnimators(RedChanger::className);
		// Colour channels are bytes widened to float: red going from 200 to 50 gives offset 200
		// and amplitude -150.
		return aim(this->_createDynamicAnimator(&RedChanger::createInstance, speed), (float)this->color.r, (float)red);
	}

	Animator* Object::changeGreen(unsigned char green, float speed)
	{
		this->_deleteDynamicAnimators(GreenChanger::className);
		return aim(this->_createDynamicAnimator(&GreenChanger::createInstance, speed), (float)this->color.g, (float)green);
	}

	Animator* Object::changeBlue(unsigned char blue, float speed)
	{
		this->_deleteDynamicAnimators(BlueChanger::className);
		return aim(this->_createDynamicAnimator(&BlueChanger::createInstance, speed), (float)this->color.b, (float)blue);
	}

	Animator* Object::fadeAlpha(unsigned char alpha, float speed)
	{
		this->_deleteDynamicAnimators(AlphaChanger::className);
		return aim(this->_createDynamicAnimator(&AlphaChanger::createInstance, speed), (float)this->color.a, (float)alpha);
	}

	// Queue.

	Animator* Object::moveXQueue(float x, float speed, float delay)
	{
		// Queue calls delete nothing: several can be stacked on one quantity with growing delays,
		// each picking up where the quantity stands when its delay expires, and a later replace or
		// stop call for that class removes all of them.
		return aimLater(this->_createDynamicAnimator(&MoverX::createInstance, speed), this->rect.x, x, delay);
	}

	Animator* Object::moveYQueue(float y, float speed, float delay)
	{
		return aimLater(this->_createDynamicAnimator(&MoverY::createInstance, speed), this->rect.y, y, delay);
	}

	// Both axes get the same delay and speed, so they start together.
	void Object::moveQueue(float x, float y, float speed, float delay)
	{
		this->moveXQueue(x, speed, delay);
		this->moveYQueue(y, speed, delay);
	}

	Animator* Object::scaleXQueue(float x, float speed, float delay)
	{
		return aimLater(this->_createDynamicAnimator(&ScalerX::createInstance, speed), this->scaleFactor.x, x, delay);
	}

	Animator* Object::scaleYQueue(float y, float speed, float delay)
	{
		return aimLater(this->_createDynamicAnimator(&ScalerY::createInstance, speed), this->scaleFactor.y, y, delay);
	}

	void Object::scaleQueue(float x, float y, float speed, float delay)
	{
		this->scaleXQueue(x, speed, delay);
		this->scaleYQueue(y, speed, delay);
	}

	Animator* Object::resizeXQueue(float width, float speed, float delay)
	{
		return aimLater(this->_createDynamicAnimator(&ResizerX::createInstance, speed), this->rect.width, width, delay);
	}

	Animator* Object::resizeYQueue(float height, float speed, float delay)
	{
		return aimLater(this->_createDynamicAnimator(&ResizerY::createInstance, speed), this->rect.height, height, delay);
	}

	Animator* Object::rotateQueue(float angle, float speed, float delay)
	{
		return aimLater(this->_createDynamicAnimator(&Rotator::createInstance, speed), this->angle, angle, delay);
	}

	// Alpha is the only colour channel with a queue form.
	Animator* Object::fadeAlphaQueue(unsigned char alpha, float speed, float delay)
	{
		return aimLater(this->_createDynamicAnimator(&AlphaChanger::createInstance, speed), (float)this->color.a,
			(float)alpha, delay);
	}

	// Stop.

	void Object::moveXStop() { this->_deleteDynamicAnimators(MoverX::className); }
	// Stopping deletes every dynamic animator of the class, queued ones included; nothing here
	// resets the quantity itself.
	void Object::moveYStop() { this->_deleteDynamicAnimators(MoverY::className); }
	void Object::moveStop() { this->moveXStop(); this->moveYStop(); }
	void Object::scaleXStop() { this->_deleteDynamicAnimators(ScalerX::className); }
	void Object::scaleYStop() { this->_deleteDynamicAnimators(ScalerY::className); }
	void Object::scaleStop() { this->scaleXStop(); this->scaleYStop(); }
	void Object::resizeXStop() { this->_deleteDynamicAnimators(ResizerX::className); }
	void Object::resizeYStop() { this->_deleteDynamicAnimators(ResizerY::className); }
	void Object::resizeStop() { this->resizeXStop(); this->resizeYStop(); }
	void Object::rotateStop() { this->_deleteDynamicAnimators(Rotator::className); }
	void Object::fadeAlphaStop() { this->_deleteDynamicAnimators(AlphaChanger::className); }

	// Covers the three colour channels and alpha, so it also ends fades started by fadeAlpha or
	// fadeAlphaQueue.
	void Object::changeColorStop()
	{
		this->_deleteDynamicAnimators(RedChanger::className);
		this->_deleteDynamicAnimators(GreenChanger::className);
		this->_deleteDynamicAnimators(BlueChanger::className);
		this->_deleteDynamicAnimators(AlphaChanger::className);
	}

	// Sine motion on y around offset, replacing any y move and covering only part of the wave:
	// speed is rate × phaseSpan, periods is the end phase startPhase + phaseSpan, and the timer is
	// chosen so that timer × speed equals startPhase. Example: rate 2, startPhase 0.25 and
	// phaseSpan 1 give speed 2, periods 1.25 and timer 0.125.
	Animator* Object::oscillateY(float offset, float amplitude, float rate, float startPhase, float phaseSpan)
	{
		this->_deleteDynamicAnimators(MoverY::className);
		Animator* animator = this->_createDynamicAnimator(&MoverY::createInstance, rate * phaseSpan);
		animator->setFunction(Animator::SINE);
		animator->setOffset(offset);
		animator->setAmplitude(amplitude);
		animator->setPeriods(startPhase + phaseSpan);
		// Without a rate the phase stays put; a NaN timer would make y NaN.
		animator->setTimer(animator->getSpeed() != 0.0f ? startPhase / animator->getSpeed() : 0.0f);
		return animator;
	}
}
