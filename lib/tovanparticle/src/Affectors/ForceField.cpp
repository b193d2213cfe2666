/*
 * Pushes particles inside its sphere along a fixed direction vector, most strongly at the centre
 * and fading to nothing at the radius. Its draw shows the sphere as three circles in the
 * coordinate planes, sized by the direction's length, plus the direction as a line from the
 * centre.
 */
#include "tovanparticle/Affectors/ForceField.h"

#include <cmath>

#include <tovan/RenderSystem.h>
#include <tovan/tovanMain.h>
#include <tovan/tovanUtil.h>

#include "tovanparticle/Particle.h"

namespace tovanparticle
{
	namespace Affectors
	{
		// Unit-circle points shared by every force field, one set per plane. They stay all zero
		// until buildCircles runs, and until then draw would collapse them onto the centre.
		vekta::Vector3 ForceField::circles[3][ForceField::circlePoints];

		Affector* ForceField::createInstance(const qstr& name)
		{
			return new ForceField(name);
		}

		void ForceField::buildCircles()
		{
			for (int i = 0; i < circlePoints; ++i)
			{
				// The points advance by a fixed angle step. Set 0 lies in the x-y plane, set 1 in
				// the y-z plane and set 2 in the x-z plane.
				float a = (float)i * 0.069777f;
				float s = (float)std::sin((double)a);
				float c = (float)std::cos((double)a);
				circles[0][i].set(s, c, 0.0f);
				circles[1][i].set(0.0f, c, s);
				circles[2][i].set(c, 0.0f, s);
			}
		}

		qarray<PropertyDescription> ForceField::getPropertyDescriptions() const
		{
			qarray<PropertyDescription> result = Space::getPropertyDescriptions();
			result << PropertyDescription("direction", PropertyDescription::VECTOR3);
			return result;
		}

		qstr ForceField::getProperty(const qstr& name)
		{
			if (name == "direction")
			{
				return tovan::vector3ToStr(this->direction);
			}
			return Space::getProperty(name);
		}

		bool ForceField::setProperty(const qstr& name, const qstr& value)
		{
			if (name == "direction")
			{
				this->direction = tovan::strToVector3(value);
				return true;
			}
			return Space::setProperty(name, value);
		}

		void ForceField::update(Particle* particle, float timeDelta, vekta::Vector3& movement)
		{
			// A field of no size would divide 0 by 0 at its point.
			if (!(this->radius > 0.0f))
			{
				return;
			}
			vekta::Vector3 toCenter = this->_getCenter() - particle->position;
			float distanceSquared = toCenter.x * toCenter.x + toCenter.y * toCenter.y;
			distanceSquared += toCenter.z * toCenter.z;
			if (!(distanceSquared <= this->radius * this->radius))
			{
				return;
			}
			// f is the closeness, running from 1 at the centre to 0 at the radius, and it is
			// applied squared. Example: radius 10 and distance 5 give 0.25 of the direction per
			// second.
			float f = (this->radius - std::sqrt(distanceSquared)) / this->radius;
			movement += this->direction * (f * this->_randomFactor() * f * timeDelta);
		}

		void ForceField::draw()
		{
			tovan::RenderSystem* renderSystem = tovan::renderSystem;
			// Without a render system there is nothing to draw into, and without a space there is
			// no centre to draw around.
			if (renderSystem == nullptr || this->space == nullptr)
			{
				return;
			}
			const vekta::Vector3 center = this->_getCenter();
			const uint32_t white = renderSystem->getNativeColorUInt(tovan::Color(255, 255, 255, 255));
			const float length = std::sqrt(this->direction.x * this->direction.x + this->direction.y * this->direction.y +
				this->direction.z * this->direction.z);
			tovan::ColoredVertex points[circlePoints];
			for (int c = 0; c < 3; ++c)
			{
				for (int i = 0; i < circlePoints; ++i)
				{
					vekta::Vector3 point = center + circles[c][i] * length;
					points[i].x = point.x;
					points[i].y = point.y;
					points[i].z = point.z;
					points[i].color = white;
				}
				renderSystem->render(tovan::LINE_STRIP, points, circlePoints);
			}
			const vekta::Vector3 end = center + this->direction;
			// points[0] keeps the white colour written during the circle loop.
			points[0].x = center.x;
			points[0].y = center.y;
			points[0].z = center.z;
			points[1].x = end.x;
			points[1].y = end.y;
			points[1].z = end.z;
			points[1].color = white;
			renderSystem->render(tovan::LINE_STRIP, points, 2);
		}
	}
}
