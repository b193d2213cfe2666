#pragma once
// Creates the particles of its space from its rate, duration, delay and loop settings,
// places them inside its shape, and draws them as textured quads in one draw call.

#include <quarn/qdeque.h>
#include <tovan/BlendMode.h>
#include <tovan/Color.h>
#include <tovan/ColorMode.h>
#include <tovan/Vertex.h>
#include <vekta/Vector2.h>

#include "tovanparticle/Range.h"
#include "tovanparticle/SpaceObject.h"

namespace tovan
{
	class Texture;
}

namespace tovanparticle
{
	class Particle;
	class Space;

	class Emitter : public SpaceObject
	{
	public:
		enum Type
		{
			Point = 0,
			Box = 1,
			HollowBox = 2,
			Sphere = 3,
			HollowSphere = 4,
			Cylinder = 5,
			HollowCylinder = 6
		};

		// The largest limit accepted.
		static constexpr int maxLimit = 100000;
		// The fewest quads a vertex array is made for.
		static constexpr int minVertexQuads = 16;

		Emitter(const qstr& name);
		// Settings and running state; no particles, texture, space or vertices.
		Emitter(const Emitter& other);
		// Frees the vertices and the particle list, not the particles (the space's).
		~Emitter() override;
		Emitter& operator=(const Emitter&) = delete;

		qarray<PropertyDescription> getPropertyDescriptions() const override;
		// The emitter's settings, then the space object's names. Unknown words of the
		// enumerations and a limit outside 0..maxLimit are warned about and leave the setting.
		bool setProperty(const qstr& name, const qstr& value);

		// Drops dead particles from the front, then times and emits as many as the budgets of
		// its space leave room for.
		void update(float timeDelta);
		// Forgets the dead particles at the front of its list (the space deletes them).
		void _dropDeadParticles();
		// Makes one particle inside the shape from the ranges and hands it to the space.
		void _createParticle(float timeDelta);
		// The alive particles as quads offset by offset, at most limit of them; the second
		// form tints them. Nothing without a texture (warned once). Never allocates.
		void draw(vekta::Vector2 offset);
		void draw(tovan::Color color, vekta::Vector2 offset);
		// Back to the start: timers, loop counter and alive count zero, running, no particles.
		void reset();
		// Fits the vertex array to the particles, so that it is made as they are born and not
		// for the limit at load: grows (doubling) to hold the listed particles up to the limit,
		// and shrinks to twice them when they fill no more than a quarter of it.
		void _setupVertices();

		Type getType() const { return this->type; }
		void setType(Type value) { this->type = value; }
		vekta::Vector3 getDimensions() const { return this->dimensions; }
		void setDimensions(const vekta::Vector3& value) { this->dimensions = value; }
		tovan::BlendMode getBlendMode() const { return this->blendMode; }
		tovan::ColorMode getColorMode() const { return this->colorMode; }
		float getColorModeFactor() const { return this->colorModeFactor; }
		float getEmissionRate() const { return this->emissionRate; }
		void setEmissionRate(float value) { this->emissionRate = value; }
		float getDuration() const { return this->duration; }
		float getDelay() const { return this->delay; }
		float getLoopDelay() const { return this->loopDelay; }
		int getLoops() const { return this->loops; }
		int getLimit() const { return this->limit; }
		// Clamped to 0..maxLimit; a lower limit shrinks the vertex array, the particles stay.
		void setLimit(int value);
		bool isReverseRendering() const { return this->reverseRendering; }
		Range<float> getLife() const { return this->life; }
		vekta::Vector3 getMinDirection() const { return this->direction.min; }
		vekta::Vector3 getMaxDirection() const { return this->direction.max; }
		void setDirection(const vekta::Vector3& min, const vekta::Vector3& max) { this->direction = Range<vekta::Vector3>(min, max); }
		vekta::Vector2 getMinSize() const { return this->size.min; }
		vekta::Vector2 getMaxSize() const { return this->size.max; }
		void setSize(const vekta::Vector2& min, const vekta::Vector2& max) { this->size = Range<vekta::Vector2>(min, max); }
		Range<float> getScale() const { return this->scale; }
		Range<float> getAngle() const { return this->angle; }

		float getEmissionTimer() const { return this->emissionTimer; }
		float getTime() const { return this->time; }
		float getTotalTime() const { return this->totalTime; }
		bool isRunning() const { return this->running; }
		int getLoopCount() const { return this->loopCount; }
		int getAliveCount() const { return this->aliveCount; }

		tovan::Texture* getTexture() const { return this->texture; }
		void setTexture(tovan::Texture* value) { this->texture = value; }
		Space* getSpace() const { return this->space; }
		void _setSpace(Space* value) { this->space = value; }
		const qdeque<Particle*>& getParticles() const { return this->particles; }
		const tovan::ColoredTexturedVertex* getVertices() const { return this->vertices; }
		// Quads the vertex array holds.
		int getVertexCapacity() const { return this->vertexCapacity; }

	protected:
		Type type;
		vekta::Vector3 dimensions;
		tovan::BlendMode blendMode;
		tovan::ColorMode colorMode;
		float colorModeFactor;
		float emissionRate;
		float duration;
		float delay;
		float loopDelay;
		int loops;
		int limit;
		bool reverseRendering;
		Range<float> life;
		Range<vekta::Vector3> direction;
		Range<vekta::Vector2> size;
		Range<float> scale;
		Range<float> angle;

		float emissionTimer;
		float time;
		float totalTime;
		bool running;
		int loopCount;
		int aliveCount;

		tovan::Texture* texture;
		Space* space;
		qdeque<Particle*> particles;
		tovan::ColoredTexturedVertex* vertices;
		int vertexCapacity;
		bool noTextureWarned;

		// Both draw forms; tint null draws the particles' own colours.
		void _draw(const tovan::Color* tint, vekta::Vector2 offset);
		// The offset of a new particle inside the shape.
		vekta::Vector3 _shapeOffset();
		// Warns that the word is not one of the property's values.
		void _warnValue(const qstr& value, const qstr& property);
	};
}
