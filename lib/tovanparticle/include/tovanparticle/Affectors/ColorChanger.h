/*
 * Declares the two-colour affector; the library creates it by name through createInstance and
 * reads and writes its start and end colours through the property methods.
 */
#pragma once

#include <tovan/Color.h>

#include "tovanparticle/Affector.h"

namespace tovanparticle
{
	namespace Affectors
	{
		// Fades a particle's colour from one colour to another over its life.
		class ColorChanger : public Affector
		{
		public:
			// By default a particle begins opaque white and ends white with zero alpha, so unset
			// colours only fade it out.
			ColorChanger(const qstr& name) : Affector(name), startColor(255, 255, 255, 255), endColor(255, 255, 255, 0) { }
			static Affector* createInstance(const qstr& name);

			qarray<PropertyDescription> getPropertyDescriptions() const override;
			void update(Particle* particle, float timeDelta, vekta::Vector3& movement) override;
			qstr getProperty(const qstr& name) override;
			bool setProperty(const qstr& name, const qstr& value) override;

		protected:
			tovan::Color startColor;
			tovan::Color endColor;
		};
	}
}
