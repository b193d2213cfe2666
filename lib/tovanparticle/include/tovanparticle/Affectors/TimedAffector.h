#pragma once
// The shared part of the timed affectors: a value given at points of a particle's life
// ("timings": "time:value" entries separated by blanks), interpolated between them.

#include <quarn/qarray.h>
#include <quarn/qlog.h>
#include <quarn/qmap.h>
#include <tovan/Color.h>
#include <vekta/Vector2.h>

#include "tovanparticle/Affector.h"
#include "tovanparticle/Particle.h"

namespace tovanparticle
{
	extern const qstr logTag;

	namespace Affectors
	{
		// Text forms of the timed values: colours as eight hex digits, floats "%f", vectors "x,y".
		void readTimedValue(const qstr& text, tovan::Color& value);
		void readTimedValue(const qstr& text, float& value);
		void readTimedValue(const qstr& text, vekta::Vector2& value);
		qstr timedValueToStr(const tovan::Color& value);
		qstr timedValueToStr(float value);
		qstr timedValueToStr(const vekta::Vector2& value);

		template <class T> class TimedAffector : public Affector
		{
		public:
			TimedAffector(const qstr& name, const T& first, const T& last) : Affector(name)
			{
				this->times << 0.0f << 1.0f;
				this->values << first << last;
			}

			qarray<PropertyDescription> getPropertyDescriptions() const override
			{
				qarray<PropertyDescription> result = Affector::getPropertyDescriptions();
				result << PropertyDescription("timings", this->_timingsType());
				return result;
			}

			// The entries in order joined with "," (not the blanks the setter takes).
			qstr getProperty(const qstr& name) override
			{
				if (name != "timings")
				{
					return Affector::getProperty(name);
				}
				qarray<qstr> entries;
				for (int i = 0; i < (int)this->times.size(); ++i)
				{
					entries << qsprintf("%f%c%s", this->times[i], ':', timedValueToStr(this->values[i]).c_str());
				}
				return entries.joined(",");
			}

			// Fewer than two usable entries leave the affector without effect, with a warning.
			bool setProperty(const qstr& name, const qstr& value) override
			{
				if (name != "timings")
				{
					return Affector::setProperty(name, value);
				}
				qmap<float, T> entries;
				for (const qstr& piece : value.split(' '))
				{
					qarray<qstr> parts = piece.split(':');
					if (parts.size() != 2)
					{
						continue;
					}
					T entry;
					readTimedValue(parts[1], entry);
					entries[parts[0].toFloat()] = entry;
				}
				this->times.clear();
				this->values.clear();
				if (entries.size() < 2)
				{
					qlog::warn(logTag, "Incorrect usage of 'timings' for Affector!");
					return true;
				}
				this->times = entries.keys();
				this->values = entries.values();
				return true;
			}

			void update(Particle* particle, float, vekta::Vector3&) override
			{
				if (this->times.size() > 0)
				{
					this->_apply(particle, this->valueAt(_lifeRatio(particle)));
				}
			}

			// The value at the life ratio t: the first value up to the first time, the last
			// beyond the last time, interpolated in between.
			T valueAt(float t) const
			{
				int count = (int)this->times.size();
				if (!(t > this->times[0]))
				{
					return this->values[0];
				}
				for (int i = 0; i < count - 1; ++i)
				{
					if (this->times[i] < t && t <= this->times[i + 1])
					{
						float f = (this->times[i + 1] - t) / (this->times[i + 1] - this->times[i]);
						return this->values[i] * f + this->values[i + 1] * (1.0f - f);
					}
				}
				return this->values[count - 1];
			}

			const qarray<float>& getTimes() const { return this->times; }
			const qarray<T>& getValues() const { return this->values; }

		protected:
			qarray<float> times;
			qarray<T> values;

			virtual void _apply(Particle* particle, const T& value) = 0;
			virtual int _timingsType() const = 0;
		};
	}
}
