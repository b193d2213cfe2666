#include "vardis/Achievement.h"

#include <cmath>

#include <quarn/qlog.h>

#include "vardis/Library.h"
#include "vardis/Manager.h"

namespace vardis
{
	Achievement::Achievement(const qstr& name, float progress) : name(name), progress(progress)
	{
	}

	void Achievement::setProgress(float value)
	{
		// The system's only manager allows decreases; a record outside a manager does too.
		this->applyProgress(value, manager != nullptr ? manager->allowsDecrease : true);
	}

	bool Achievement::applyProgress(float value, bool allowsDecrease)
	{
		// A NaN would pass the clamp and poison the file.
		if (std::isnan(value))
		{
			qlog::warnf(logTag, "Achievement '%s': a progress that is not a number is ignored.", this->name.c_str());
			return false;
		}
		if (value < 0.0f)
		{
			value = 0.0f;
		}
		else if (value > 1.0f)
		{
			value = 1.0f;
		}
		if (!(value > this->progress || (value != this->progress && allowsDecrease)))
		{
			return false;
		}
		qlog::writef(logTag, "Achievement '%s': %g%% -> %g%%", this->name.c_str(), this->progress * 100.0, value * 100.0);
		this->progress = value;
		this->changed = true;
		return true;
	}
}
