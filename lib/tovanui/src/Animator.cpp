#include "tovanui/Animator.h"

#include <math.h>

namespace tovanui
{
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
		return (this->periods >= 0.0f && fabs(this->speed) * this->timer > this->periods);
	}

	bool Animator::isAnimated()
	{
		return (this->enabled && this->delay <= 0.0f && !this->isExpired());
	}

	bool Animator::isWaitingAnimation()
	{
		return (this->enabled && !this->isExpired());
	}
}
