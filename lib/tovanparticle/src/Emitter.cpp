/*
 * Spawns particles into the emitter's space at a set rate, inside a chosen shape, and draws the
 * ones it emitted as textured quads. Properties arrive as strings through setProperty. Each update
 * advances the delay, duration and loop timers, asks the space how many particles the budgets
 * allow, and creates them, handing each one to the space, which keeps, moves and deletes it. The
 * emitter only lists its particles, in creation order, and drops the dead run at the front.
 * _setupVertices sizes its vertex array between the listed count and the limit, and draw fills
 * that array with one six-vertex quad per visible particle and renders it in one call.
 */
#include "tovanparticle/Emitter.h"

#include <cmath>

#include <quarn/finiteFloat.h>
#include <quarn/qlog.h>
#include <tovan/RenderSystem.h>
#include <tovan/Texture.h>
#include <tovan/tovanMain.h>
#include <tovan/tovanUtil.h>

#include "tovanparticle/Particle.h"
#include "tovanparticle/Space.h"
#include "tovanparticle/tovanparticleMain.h"

#include "random.h"

namespace tovanparticle
{
	// setProperty casts a name's index to Type, so this order fixes each name's value; for
	// example, "Sphere" becomes 3.
	static const char* const typeNames[] = { "Point", "Box", "HollowBox", "Sphere", "HollowSphere", "Cylinder", "HollowCylinder" };

	// The index of the word in the list; -1 when it is not there.
	template <int N> static int findWord(const char* const (&words)[N], const qstr& word)
	{
		for (int i = 0; i < N; ++i)
		{
			if (word == words[i])
			{
				return i;
			}
		}
		return -1;
	}

	// Subtracts whole periods from the time, counting them. A period too small for the time
	// is taken arithmetically instead of by a loop that would not end.
	static void subtractPeriods(float& time, float period, int& count)
	{
		// At most 1000 periods are taken one at a time, and the count saturates at the int
		// maximum; for example, time 9.5 with period 4 leaves 1.5 and adds 2 to the count.
		for (int i = 0; i < 1000 && time >= period; ++i)
		{
			time -= period;
			count = (count < 2147483647 ? count + 1 : count);
		}
		if (time >= period)
		{
			// For example, time 5000 with period 0.001 is still over the period after the loop;
			// floor counts the remaining periods, the count is capped at the int maximum, and fmod
			// keeps only the remainder.
			double periods = std::floor((double)time / period);
			count = (int)std::min((double)count + periods, 2147483647.0);
			time = std::fmod(time, period);
		}
	}

	// Update only cycles loops when duration is above 0 and only stops after a count when loops is
	// above 0, so the defaults of -1 run without end; an emission rate of 0 emits nothing until
	// one is set.
	Emitter::Emitter(const qstr& name) :
		SpaceObject(name, "Emitter"), type(Point), dimensions(1.0f, 1.0f, 1.0f), blendMode(tovan::BlendMode::DEFAULT),
		colorMode(tovan::ColorMode::DEFAULT), colorModeFactor(1.0f), emissionRate(0.0f), duration(-1.0f), delay(0.0f),
		loopDelay(0.0f), loops(-1), limit(10), reverseRendering(false), life(1.0f, 1.0f), direction(), size(vekta::Vector2(1.0f, 1.0f),
		vekta::Vector2(1.0f, 1.0f)), scale(1.0f, 1.0f), angle(0.0f, 0.0f), emissionTimer(0.0f), time(0.0f), totalTime(0.0f),
		running(true), loopCount(0), aliveCount(0), texture(nullptr), space(nullptr), vertices(nullptr), vertexCapacity(0),
		noTextureWarned(false)
	{
	}

	// Settings and timers are copied, but not particles, vertices, texture or space; the copy
	// lists no particles and draws nothing until it is given a texture and its array is rebuilt.
	Emitter::Emitter(const Emitter& other) :
		SpaceObject(other), type(other.type), dimensions(other.dimensions), blendMode(other.blendMode), colorMode(other.colorMode),
		colorModeFactor(other.colorModeFactor), emissionRate(other.emissionRate), duration(other.duration), delay(other.delay),
		loopDelay(other.loopDelay), loops(other.loops), limit(other.limit), reverseRendering(other.reverseRendering),
		life(other.life), direction(other.direction), size(other.size), scale(other.scale), angle(other.angle),
		emissionTimer(other.emissionTimer), time(other.time), totalTime(other.totalTime), running(other.running),
		loopCount(other.loopCount), aliveCount(0), texture(nullptr), space(nullptr), vertices(nullptr), vertexCapacity(0),
		noTextureWarned(false)
	{
	}

	Emitter::~Emitter()
	{
		// Only the vertex array is the emitter's to free; the particles it lists are deleted by
		// the space.
		delete[] this->vertices;
	}

	qarray<PropertyDescription> Emitter::getPropertyDescriptions() const
	{
		// Built on the first call and shared by every emitter afterwards, with the base
		// descriptions first.
		static qarray<PropertyDescription> descriptions;
		if (descriptions.size() == 0)
		{
			descriptions = SpaceObject::getPropertyDescriptions();
			descriptions << PropertyDescription("type", PropertyDescription::ENUM);
			descriptions << PropertyDescription("dimensions", PropertyDescription::VECTOR3);
			descriptions << PropertyDescription("blend_mode", PropertyDescription::ENUM);
			descriptions << PropertyDescription("color_mode", PropertyDescription::ENUM);
			descriptions << PropertyDescription("color_mode_factor", PropertyDescription::FLOAT);
			descriptions << PropertyDescription("emission_rate", PropertyDescription::FLOAT);
			descriptions << PropertyDescription("duration", PropertyDescription::FLOAT);
			descriptions << PropertyDescription("delay", PropertyDescription::FLOAT);
			descriptions << PropertyDescription("loop_delay", PropertyDescription::FLOAT);
			descriptions << PropertyDescription("loops", PropertyDescription::INT);
			descriptions << PropertyDescription("limit", PropertyDescription::INT);
			descriptions << PropertyDescription("reverse_rendering", PropertyDescription::BOOL);
			descriptions << PropertyDescription("life", PropertyDescription::RANGE_FLOAT);
			descriptions << PropertyDescription("direction", PropertyDescription::RANGE_VECTOR3);
			descriptions << PropertyDescription("size", PropertyDescription::RANGE_VECTOR2);
			descriptions << PropertyDescription("scale", PropertyDescription::RANGE_FLOAT);
			descriptions << PropertyDescription("angle", PropertyDescription::RANGE_FLOAT);
		}
		return descriptions;
	}

	void Emitter::_warnValue(const qstr& value, const qstr& property)
	{
		qlog::warnf(logTag, "Value '%s' does not exist for property '%s' in '%s'!", value.c_str(), property.c_str(), this->name.c_str());
	}

	// Returns true for every name handled here, even when the value is refused with a warning;
	// unknown names go on to SpaceObject.
	bool Emitter::setProperty(const qstr& name, const qstr& value)
	{
		if (name == "name")
		{
			this->name = value;
		}
		else if (name == "blend_mode")
		{
			if (!tovan::blendModeFromName(value, this->blendMode))
			{
				this->_warnValue(value, name);
			}
		}
		else if (name == "type")
		{
			int index = findWord(typeNames, value);
			if (index < 0)
			{
				this->_warnValue(value, name);
			}
			else
			{
				this->type = (Type)index;
			}
		}
		else if (name == "color_mode")
		{
			if (!tovan::colorModeFromName(value, this->colorMode))
			{
				this->_warnValue(value, name);
			}
		}
		else if (name == "dimensions")			this->dimensions = tovan::strToVector3(value);
		else if (name == "color_mode_factor")	this->colorModeFactor = quarn::finiteFloat(value);
		else if (name == "emission_rate")		this->emissionRate = quarn::finiteFloat(value);
		else if (name == "duration")			this->duration = quarn::finiteFloat(value);
		else if (name == "delay")				this->delay = quarn::finiteFloat(value);
		else if (name == "loop_delay")			this->loopDelay = quarn::finiteFloat(value);
		else if (name == "loops")				this->loops = value.toInt();
		else if (name == "reverse_rendering")	this->reverseRendering = value.toBool();
		else if (name == "limit")
		{
			int newLimit = value.toInt();
			// An out-of-range value only warns and leaves the old limit in place.
			if (newLimit < 0 || newLimit > maxLimit)
			{
				qlog::warnf(logTag, "Value '%s' is out of range 0..%d for property 'limit' in '%s'!", value.c_str(), maxLimit,
					this->name.c_str());
			}
			else
			{
				this->setLimit(newLimit);
			}
		}
		else if (name == "life")				this->life = parseFloatRange(value);
		else if (name == "direction")			this->direction = parseVector3Range(value);
		else if (name == "size")				this->size = parseVector2Range(value);
		else if (name == "scale")				this->scale = parseFloatRange(value);
		else if (name == "angle")				this->angle = parseFloatRange(value);
		else
		{
			return SpaceObject::setProperty(name, value);
		}
		return true;
	}

	void Emitter::setLimit(int value)
	{
		// The array is rebuilt only when the clamped value changes, so setting the same limit
		// again costs nothing.
		value = std::max(0, std::min(value, maxLimit));
		if (value != this->limit)
		{
			this->limit = value;
			this->_setupVertices();
		}
	}

	void Emitter::_setupVertices()
	{
		// needed counts listed particles, which may still include dead ones behind a living one,
		// capped by the limit.
		const int needed = std::min(this->limit, (int)this->particles.size());
		int quads = this->vertexCapacity;
		// Growth doubles the capacity, taking at least needed and minVertexQuads and at most the
		// limit. A lowered limit cuts the capacity to it. Shrinking happens only when needed falls
		// to a quarter; for example, capacity 64 with 10 needed becomes the larger of
		// minVertexQuads and 20.
		if (needed > quads)
		{
			quads = std::min(this->limit, std::max(needed, std::max(minVertexQuads, quads * 2)));
		}
		else if (quads > this->limit)
		{
			quads = this->limit;
		}
		else if (quads > minVertexQuads && needed <= quads / 4)
		{
			quads = std::max(minVertexQuads, needed * 2);
		}
		if (quads == this->vertexCapacity)
		{
			return;
		}
		// The old contents are discarded. Only u and v are set here, because _draw rewrites
		// positions and colors on every call.
		delete[] this->vertices;
		this->vertices = (quads > 0 ? new tovan::ColoredTexturedVertex[(size_t)quads * 6] : nullptr);
		this->vertexCapacity = quads;
		// One quad's six vertices follow _draw's corner order 0,1,2,1,2,3, so corner (-,-) gets
		// 0,0, (+,-) gets 1,0, (-,+) gets 0,1 and (+,+) gets 1,1.
		static const float uv[6][2] = { { 0.0f, 0.0f }, { 1.0f, 0.0f }, { 0.0f, 1.0f }, { 1.0f, 0.0f }, { 0.0f, 1.0f }, { 1.0f, 1.0f } };
		for (int i = 0; i < quads * 6; ++i)
		{
			this->vertices[i].u = uv[i % 6][0];
			this->vertices[i].v = uv[i % 6][1];
		}
	}

	void Emitter::reset()
	{
		this->emissionTimer = 0.0f;
		this->time = 0.0f;
		this->totalTime = 0.0f;
		this->loopCount = 0;
		this->running = true;
		this->aliveCount = 0;
		// The list is cleared without deleting; Space::reset deletes the particles before it calls
		// this.
		this->particles.clear();
	}

	void Emitter::_dropDeadParticles()
	{
		while (this->particles.size() > 0 && !this->particles.front()->isAlive())
		{
			this->particles.pop_front();
		}
	}

	// Dropping, resizing and counting happen before the enabled check, so aliveCount stays current
	// while the emitter is disabled.
	void Emitter::update(float timeDelta)
	{
		float dt = timeDelta;
		this->_dropDeadParticles();
		this->_setupVertices();
		this->aliveCount = 0;
		for (Particle* particle : this->particles)
		{
			if (particle->isAlive())
			{
				++this->aliveCount;
			}
		}
		if (!this->enabled)
		{
			return;
		}
		this->totalTime += dt;
		this->time += dt;
		// For example, with delay 2, totalTime going from 1.9 to 2.05 with dt 0.15 ends the delay.
		// time, which also ran during the delay, drops to 0.05, and dt becomes 0.05 for the
		// emission timer.
		if (this->delay > 0.0f)
		{
			if (!(this->totalTime > this->delay))
			{
				return;
			}
			if (this->totalTime - dt < this->delay)
			{
				// This update ends the delay: only the time after it counts.
				this->time -= this->delay;
				if (!(this->time > dt))
				{
					dt = this->time;
				}
			}
		}
		bool loopPause = false;
		// For example, with duration 3 and loop delay 1 the period is 4. Time 3.2 is left as it is
		// and pauses emission. Time 4.1 becomes 0.1, adds one loop and resumes.
		if (this->running && this->duration > 0.0f && this->time >= this->duration)
		{
			if (this->loopDelay > 0.0f)
			{
				subtractPeriods(this->time, this->loopDelay + this->duration, this->loopCount);
				loopPause = (this->time >= this->duration);
			}
			else
			{
				subtractPeriods(this->time, this->duration, this->loopCount);
			}
		}
		// Once running is false it stays false until reset, even if loops is changed; loops of 0
		// or less never stop it.
		if (this->loops > 0 && this->loopCount >= this->loops)
		{
			this->running = false;
		}
		if (!this->running || loopPause)
		{
			return;
		}
		// The timer fills only while running and outside the loop pause, so a pause makes up no
		// emissions later.
		this->emissionTimer += dt;
		if (this->emissionRate <= 0.0f)
		{
			return;
		}
		// For example, rate 10 and timer 0.25 give interval 0.1 and 2.5 wanted, so 2 particles are
		// made if the limit leaves room. A timer at or below the interval is kept for the next
		// update.
		if (this->aliveCount < this->limit)
		{
			float interval = 1.0f / this->emissionRate;
			if (!(this->emissionTimer > interval))
			{
				return;
			}
			// The fraction of a particle the timer held is dropped with it below.
			float wanted = this->emissionRate * this->emissionTimer;
			int count = this->limit - this->aliveCount;
			if (wanted < (float)count)
			{
				count = (int)wanted;
			}
			// The space can cut the count to the room left in the system and process budgets, down
			// to 0.
			count = this->space->_particleRoom(count);
			this->aliveCount += count;
			for (int j = 0; j < count; ++j)
			{
				// Particle j is moved by its share of the step. With 4 particles and dt 0.1, the
				// first is moved by 0, then 0.025, 0.05 and 0.075.
				this->_createParticle((float)j * dt / (float)count);
			}
		}
		// The timer is also cleared when the emitter is at its limit, so time spent full does not
		// turn into a burst afterwards.
		this->emissionTimer = 0.0f;
	}

	// The offset is relative to the emitter's position; dimensions are full extents, halved for
	// each coordinate. Box is spread through the volume, and the hollow sphere and cylinder use
	// radius factor 1 instead of a random one. The cylinder's axis lies along y.
	vekta::Vector3 Emitter::_shapeOffset()
	{
		const float dx = this->dimensions.x;
		const float dy = this->dimensions.y;
		const float dz = this->dimensions.z;
		vekta::Vector3 offset;
		switch (this->type)
		{
		case Point:
			break;
		case Box:
			offset.x = dx * (randomUnit() - 0.5f);
			offset.y = dy * (randomUnit() - 0.5f);
			offset.z = dz * (randomUnit() - 0.5f);
			break;
		case HollowBox:
			// Each coordinate on one face or the other: the corners.
			offset.x = dx * 0.5f - (float)((2 * quarn::qrand()) / 32768) * dx;
			offset.y = dy * 0.5f - (float)((2 * quarn::qrand()) / 32768) * dy;
			offset.z = dz * 0.5f - (float)((2 * quarn::qrand()) / 32768) * dz;
			break;
		case Sphere:
		case HollowSphere:
		{
			float rho = (this->type == Sphere ? randomUnit() : 1.0f);
			float phi = (float)quarn::qrand() * 6.2831855f * 3.0517578e-05f;
			float theta = (float)quarn::qrand() * 3.1415927f * 3.0517578e-05f;
			float s = (float)std::sin((double)phi) * rho;
			offset.x = (float)std::cos((double)phi) * (dx * 0.5f * rho);
			offset.y = (float)std::sin((double)theta) * (dy * 0.5f * s);
			offset.z = (float)std::cos((double)theta) * (dz * 0.5f * s);
			break;
		}
		case Cylinder:
		case HollowCylinder:
		{
			float rho = (this->type == Cylinder ? randomUnit() : 1.0f);
			float phi = (float)quarn::qrand() * 6.2831855f * 3.0517578e-05f;
			// A draw for an angle nothing uses keeps the sequence of the other shapes' draws.
			quarn::qrand();
			offset.x = (float)std::cos((double)phi) * (dx * 0.5f * rho);
			offset.y = dy * (randomUnit() - 0.5f);
			offset.z = (float)std::sin((double)phi) * (dz * 0.5f * rho);
			break;
		}
		}
		return offset;
	}

	void Emitter::_createParticle(float timeDelta)
	{
		// The start point adds the shape offset to the emitter's position and the space's
		// position.
		vekta::Vector3 start = this->_shapeOffset() + this->position + this->space->getPosition();
		Particle* particle = new Particle();
		// _addNewParticle takes the particle from currentParticle, so it must be set before the
		// call at the end.
		this->space->currentParticle = particle;
		// A constant range uses min; otherwise min plus the spread times one randomUnit draw.
		// Vector ranges use a single draw for all components, so their values lie on the line from
		// min to max.
		particle->life = (this->life.isConstant() ? this->life.min : (this->life.max - this->life.min) * randomUnit() + this->life.min);
		particle->position = start;
		particle->direction = (this->direction.isConstant() ? this->direction.min :
			this->direction.min + (this->direction.max - this->direction.min) * randomUnit());
		if (this->size.isConstant())
		{
			particle->size = this->size.min;
		}
		else
		{
			particle->size = this->size.min + (this->size.max - this->size.min) * randomUnit();
		}
		particle->scale = (this->scale.isConstant() ? this->scale.min : (this->scale.max - this->scale.min) * randomUnit() + this->scale.min);
		particle->angle = (this->angle.isConstant() ? this->angle.min : (this->angle.max - this->angle.min) * randomUnit() + this->angle.min);
		this->particles.push_back(particle);
		// Resizing after the push lets the vertex capacity grow with the list before the next
		// draw.
		this->_setupVertices();
		// The space lists and counts the particle and moves it by the given part of the step.
		this->space->_addNewParticle(timeDelta);
	}

	void Emitter::draw(vekta::Vector2 offset)
	{
		this->_draw(nullptr, offset);
	}

	void Emitter::draw(tovan::Color color, vekta::Vector2 offset)
	{
		// The tint is multiplied into each particle's color in _draw.
		this->_draw(&color, offset);
	}

	void Emitter::_draw(const tovan::Color* tint, vekta::Vector2 offset)
	{
		if (this->texture == nullptr)
		{
			// The warning is given once for each emitter.
			if (!this->noTextureWarned)
			{
				qlog::warnf(logTag, "Emitter '%s' has no texture and draws nothing!", this->name.c_str());
				this->noTextureWarned = true;
			}
			return;
		}
		tovan::RenderSystem* renderSystem = tovan::renderSystem;
		// The texture is loaded before its size is read, because the quads are sized from it.
		this->texture->load();
		const float textureWidth = (float)this->texture->getWidth();
		const float textureHeight = (float)this->texture->getHeight();
		int vertexCount = 0;
		// The array holds the listed particles up to the limit; a lowered limit draws the
		// oldest (newest) ones.
		const int maxVertices = this->vertexCapacity * 6;
		tovan::Color lastColor(0, 0, 0, 0);
		// The native color is converted only when a particle's color differs from the one drawn
		// before it.
		uint32_t lastNative = renderSystem->getNativeColorUInt(lastColor);
		auto drawParticle = [&](const Particle* particle)
		{
			// Dead or fully transparent particles take no vertices, so they do not use up the
			// array.
			if (!particle->isAlive() || particle->color.a == 0)
			{
				return;
			}
			// Size scales the texture's pixel size; for example, a 64 by 32 texture with size 1,1
			// and scale 2 gives half extents 64 and 32.
			const float halfWidth = particle->size.x * textureWidth * particle->scale * 0.5f;
			const float halfHeight = particle->size.y * textureHeight * particle->scale * 0.5f;
			float corners[4][2] = { { -halfWidth, -halfHeight }, { halfWidth, -halfHeight }, { -halfWidth, halfHeight }, { halfWidth, halfHeight } };
			if (particle->angle != 0.0f)
			{
				// The rotation about 0,0,-1 as vekta::Matrix3::setRotation builds it, reduced to the
				// two rows that a corner with z = 0 needs.
				const double radians = (double)particle->angle * 0.017453292519943295;
				const float c = (float)std::cos(radians);
				const float s = (float)std::sin(radians);
				for (float* corner : corners)
				{
					const float x = c * corner[0] + s * corner[1];
					const float y = -s * corner[0] + c * corner[1];
					corner[0] = x;
					corner[1] = y;
				}
			}
			// The draw offset moves only x and y; the particle's z is not used, and every vertex
			// gets z 0.
			const float centerX = particle->position.x + offset.x;
			const float centerY = particle->position.y + offset.y;
			tovan::Color color = particle->color;
			if (tint != nullptr)
			{
				color *= *tint;
			}
			if (color != lastColor)
			{
				lastColor = color;
				lastNative = renderSystem->getNativeColorUInt(color);
			}
			static const int cornerOfVertex[6] = { 0, 1, 2, 1, 2, 3 };
			tovan::ColoredTexturedVertex* quad = this->vertices + vertexCount;
			for (int v = 0; v < 6; ++v)
			{
				const float* corner = corners[cornerOfVertex[v]];
				quad[v].x = corner[0] + centerX;
				quad[v].y = corner[1] + centerY;
				quad[v].z = 0.0f;
				quad[v].color = lastNative;
			}
			vertexCount += 6;
		};
		if (this->reverseRendering)
		{
			// Each loop stops once the array is full, so particles past the capacity are not
			// drawn.
			for (auto it = this->particles.rbegin(); it != this->particles.rend() && vertexCount < maxVertices; ++it)
			{
				drawParticle(*it);
			}
		}
		else
		{
			for (auto it = this->particles.begin(); it != this->particles.end() && vertexCount < maxVertices; ++it)
			{
				drawParticle(*it);
			}
		}
		// When nothing was filled, no texture, blend or color state is set.
		if (vertexCount > 0)
		{
			renderSystem->bindTexture(this->texture);
			renderSystem->setTextureBlendMode(this->blendMode);
			renderSystem->setTextureColorMode(this->colorMode, this->colorModeFactor);
			renderSystem->render(tovan::TRIANGLE_LIST, this->vertices, vertexCount);
		}
	}
}
