#include "tovanparticle/Affectors/CallbackAffector.h"

namespace tovanparticle
{
	namespace Affectors
	{
		Affector* CallbackAffector::createInstance(const qstr& name)
		{
			return new CallbackAffector(name);
		}

		void CallbackAffector::update(Particle* particle, float timeDelta, vekta::Vector3& movement)
		{
			if (this->updateCallback != nullptr)
			{
				this->updateCallback(this, particle, timeDelta, movement);
			}
		}

		qstr CallbackAffector::getProperty(const qstr& name)
		{
			auto entry = this->userProperties.find(name);
			if (entry != this->userProperties.end())
			{
				return entry->second;
			}
			return Affector::getProperty(name);
		}

		bool CallbackAffector::setProperty(const qstr& name, const qstr& value)
		{
			// The base warns about a name it does not know; the value is kept as user data.
			if (!Affector::setProperty(name, value))
			{
				this->userProperties[name] = value;
			}
			return true;
		}
	}
}
