/*
 * Conversions between text and the three timed value types, overloaded by type so that one name
 * serves colours, floats and 2D vectors. The file also holds the factories of the three timed
 * affectors.
 */
#include "tovanparticle/Affectors/TimedAffector.h"

#include <tovan/tovanUtil.h>

#include "tovanparticle/Affectors/ColorChangerTimed.h"
#include "tovanparticle/Affectors/ResizerTimed.h"
#include "tovanparticle/Affectors/ScalerTimed.h"

namespace tovanparticle
{
	namespace Affectors
	{
		void readTimedValue(const qstr& text, tovan::Color& value)
		{
			value.set(text);
		}

		void readTimedValue(const qstr& text, float& value)
		{
			value = text.toFloat();
		}

		void readTimedValue(const qstr& text, vekta::Vector2& value)
		{
			value = tovan::strToVector2(text);
		}

		qstr timedValueToStr(const tovan::Color& value)
		{
			return value.hex();
		}

		qstr timedValueToStr(float value)
		{
			return qstr(value);
		}

		qstr timedValueToStr(const vekta::Vector2& value)
		{
			return tovan::vector2ToStr(value);
		}

		// Each factory returns a new affector owned by the caller, matching the AffectorFactory
		// signature.
		Affector* ColorChangerTimed::createInstance(const qstr& name)
		{
			return new ColorChangerTimed(name);
		}

		Affector* ScalerTimed::createInstance(const qstr& name)
		{
			return new ScalerTimed(name);
		}

		Affector* ResizerTimed::createInstance(const qstr& name)
		{
			return new ResizerTimed(name);
		}
	}
}
