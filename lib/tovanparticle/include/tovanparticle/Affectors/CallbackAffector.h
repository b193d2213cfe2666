#pragma once

#include <quarn/qmap.h>

#include "tovanparticle/Affector.h"

namespace tovanparticle
{
	namespace Affectors
	{
		// Calls a function of the program for each particle, and keeps any property it does
		// not know as user data.
		class CallbackAffector : public Affector
		{
		public:
			typedef void (*UpdateCallback)(CallbackAffector* affector, Particle* particle, float timeDelta, vekta::Vector3& movement);

			CallbackAffector(const qstr& name) : Affector(name), updateCallback(nullptr) { }
			static Affector* createInstance(const qstr& name);

			void update(Particle* particle, float timeDelta, vekta::Vector3& movement) override;
			qstr getProperty(const qstr& name) override;
			bool setProperty(const qstr& name, const qstr& value) override;

			UpdateCallback getUpdateCallback() const { return this->updateCallback; }
			void setUpdateCallback(UpdateCallback value) { this->updateCallback = value; }
			const qmap<qstr, qstr>& getUserProperties() const { return this->userProperties; }

		protected:
			qmap<qstr, qstr> userProperties;
			UpdateCallback updateCallback;
		};
	}
}
