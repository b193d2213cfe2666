/*
 * Base of every affector: a name, a randomness range and the space it acts in. Its update and draw
 * do nothing and the kinds override them. It also gives the kinds two shared helpers, one that
 * scales an effect randomly and one that reads a particle's age as a ratio from 0 to 1.
 */
#include "tovanparticle/Affector.h"

#include <quarn/qlog.h>
#include <tovan/tovanUtil.h>

#include "tovanparticle/Particle.h"
#include "tovanparticle/tovanparticleMain.h"

#include "random.h"

namespace tovanparticle
{
	// The default range of 1 to 1 makes _randomFactor return exactly 1.
	Affector::Affector(const qstr& name) :
		name(name != "" ? name : tovan::generateName("Affector")), randomness(1.0f, 1.0f), space(nullptr)
	{
	}

	qarray<PropertyDescription> Affector::getPropertyDescriptions() const
	{
		static const qarray<PropertyDescription> descriptions =
		{
			PropertyDescription("name", PropertyDescription::STRING),
			PropertyDescription("randomness", PropertyDescription::RANGE_FLOAT)
		};
		return descriptions;
	}

	void Affector::update(Particle*, float, vekta::Vector3&)
	{
	}

	void Affector::draw()
	{
	}

	void Affector::_warnUnknown(const qstr& property) const
	{
		qlog::warnf(logTag, "Affector property '%s' does not exist in '%s'!", property.c_str(), this->name.c_str());
	}

	qstr Affector::getProperty(const qstr& name)
	{
		if (name == "name")
		{
			return this->name;
		}
		if (name == "randomness")
		{
			return floatRangeToStr(this->randomness);
		}
		this->_warnUnknown(name);
		return "";
	}

	bool Affector::setProperty(const qstr& name, const qstr& value)
	{
		if (name == "name")
		{
			this->name = value;
		}
		else if (name == "randomness")
		{
			this->randomness = parseFloatRange(value);
		}
		else
		{
			this->_warnUnknown(name);
			return false;
		}
		return true;
	}

	float Affector::_randomFactor() const
	{
		if (this->randomness.isConstant())
		{
			return this->randomness.min;
		}
		// Example: a range of 0.5 to 1.5 and a randomUnit() of 0.25 give 0.75.
		return (this->randomness.max - this->randomness.min) * randomUnit() + this->randomness.min;
	}

	float Affector::_lifeRatio(const Particle* particle)
	{
		// The test is negated, so a zero, negative or NaN life counts as fully aged.
		if (!(particle->life > 0.0f))
		{
			return 1.0f;
		}
		// Example: a timer of 1.5 in a life of 3 gives 0.5; a timer past the life is clamped to 1.
		float ratio = particle->timer / particle->life;
		return (ratio < 0.0f ? 0.0f : ratio > 1.0f ? 1.0f : ratio);
	}
}
