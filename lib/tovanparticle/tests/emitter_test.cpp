// Emitters: timing of emission, shapes and ranges of new particles, the limit, and drawing.

#include <cmath>

#include "particle_test_support.h"

using namespace particletest;
using tovanparticle::Particle;

// Fixture around one emitter in its own space, reached through the shared OneEmitter helper.
class EmitterTest : public ParticleTest
{
protected:
	OneEmitter one;

	// Particles made in each of the frames.
	std::vector<int> emitted(int frames, float seconds)
	{
		// Births per frame are read as growth of the space's count, so tests that use this set
		// long lives: a death within a frame would lower the number.
		std::vector<int> result;
		int before = 0;
		for (int i = 0; i < frames; ++i)
		{
			this->one.space.update(seconds);
			int now = this->one.count();
			result.push_back(now - before);
			before = now;
		}
		return result;
	}
};

TEST_F(EmitterTest, RateCreatesWholeParticlesAndDropsTheFraction)
{
	this->one.set("emission_rate", "10");
	this->one.set("life", "100");
	// At 10 per second a particle needs 0.1 s. Frames of 0.03 reach it on the fourth frame (0.12),
	// the 0.02 left over is dropped, and so the next particle again waits four frames.
	EXPECT_EQ(this->emitted(8, 0.03f), (std::vector<int>{ 0, 0, 0, 1, 0, 0, 0, 1 }));
}

TEST_F(EmitterTest, ParticlesOfOneUpdateAreSpreadOverItsTime)
{
	// Created with the times 0, 0.01, ... 0.04, each moved by its velocity for that time.
	this->one.set("emission_rate", "100");
	this->one.set("direction", "100,0,0");
	// Five particles at 100 per second. Each starts at x = 100 × its creation time, so at 0 to 4,
	// while its timer stays 0.
	this->one.space.update(0.05f);
	ASSERT_EQ(this->one.count(), 5);
	for (int i = 0; i < 5; ++i)
	{
		EXPECT_NEAR(this->one.space.getParticles()[i]->position.x, (float)i, 1e-4f);
		EXPECT_EQ(this->one.space.getParticles()[i]->timer, 0.0f);
	}
}

TEST_F(EmitterTest, LimitStopsEmissionAndResetsTheTimer)
{
	this->one.set("emission_rate", "1000");
	this->one.set("life", "100");
	// A thousand per second over 0.1 s would make 100 particles, but the limit, 10 here, caps the
	// count.
	this->one.space.update(0.1f);
	EXPECT_EQ(this->one.count(), 10);
	this->one.space.update(0.1f);
	EXPECT_EQ(this->one.count(), 10);
	// While the emitter is capped, its emission timer holds at zero.
	EXPECT_EQ(this->one.emitter->getEmissionTimer(), 0.0f);
}

TEST_F(EmitterTest, DelayShortensTheUpdateThatEndsIt)
{
	this->one.set("delay", "1");
	this->one.set("emission_rate", "100");
	this->one.set("limit", "100");
	this->one.set("direction", "1,0,0");
	this->one.set("life", "100");
	// Frames of 0.3 s pass the 1 s delay in the fourth frame, at 1.2 s. Only the 0.2 s past the
	// delay emits, 100 × 0.2 = 20, and the emitter's own time starts at 0.2.
	EXPECT_EQ(this->emitted(4, 0.3f), (std::vector<int>{ 0, 0, 0, 20 }));
	EXPECT_NEAR(this->one.emitter->getTime(), 0.2f, 1e-5f);
}

TEST_F(EmitterTest, LoopsAndPauses)
{
	// Duration 2, loop delay 1 and 2 loops give emission from 0 to 2, a pause from 2 to 3,
	// emission from 3 to 5, a pause from 5 to 6, and a stop at 6. Without a delay, three loops of
	// 2 run straight to 6. With -1 for both the emitter runs for ever, so the stop time keeps its
	// 1e9 start.
	const struct { const char* duration; const char* loopDelay; const char* loops; float stopsAt; std::vector<float> silent; } cases[] =
	{
		{ "2", "1", "2", 6.0f, { 2.0f, 2.5f, 5.0f, 5.5f } },
		{ "2", "0", "3", 6.0f, {} },
		{ "-1", "0", "-1", 1e9f, {} },
	};
	for (const auto& c : cases)
	{
		OneEmitter one;
		one.set("duration", c.duration);
		one.set("loop_delay", c.loopDelay);
		one.set("loops", c.loops);
		one.set("emission_rate", "10");
		one.set("limit", "1000");
		one.set("life", "1000");
		// Frames of 0.25 s; a frame emits when the count grows.
		std::vector<float> quiet;
		float stopped = 1e9f;
		for (int frame = 1; frame <= 32; ++frame)
		{
			int before = one.count();
			one.space.update(0.25f);
			float t = frame * 0.25f;
			// A frame counts as quiet when the count did not grow, and only frames ending on whole
			// half-seconds are recorded. A life of 1000 keeps deaths out of the count.
			if (one.count() == before && frame % 2 == 0)
			{
				quiet.push_back(t);
			}
			// Records the first frame after which the emitter no longer runs; the 1e8 test tells
			// whether the stop time was already set.
			if (!one.emitter->isRunning() && stopped > 1e8f)
			{
				stopped = t;
			}
		}
		EXPECT_FLOAT_EQ(stopped, c.stopsAt) << c.duration << " " << c.loopDelay << " " << c.loops;
		// Before the stop, emission pauses only during the loop delays.
		std::vector<float> pauses;
		for (float t : quiet)
		{
			if (t < c.stopsAt)
			{
				pauses.push_back(t);
			}
		}
		EXPECT_EQ(pauses, c.silent) << c.duration << " " << c.loopDelay << " " << c.loops;
	}
}

TEST_F(EmitterTest, ShapesPlaceParticlesInside)
{
	const struct { const char* type; bool onCorners; bool onSurface; } cases[] =
	{
		{ "Point", false, false },
		{ "Box", false, false },
		{ "HollowBox", true, false },
		{ "Sphere", false, false },
		{ "HollowSphere", false, true },
		{ "Cylinder", false, false },
		{ "HollowCylinder", false, false },
	};
	for (const auto& c : cases)
	{
		OneEmitter one;
		one.set("type", c.type);
		// Dimensions are full extents, so particles must lie within ±10, ±5 and ±2 of the centre.
		// The centre is the emitter position plus the space's, (100,50,0).
		one.set("dimensions", "20,10,4");
		one.set("position", "100,0,0");
		one.space.setPosition(vekta::Vector3(0.0f, 50.0f, 0.0f));
		for (int i = 0; i < 200; ++i)
		{
			// Particles are created directly with a zero time offset, so no update moves them and
			// they stay where the shape put them.
			one.emitter->_createParticle(0.0f);
		}
		int spreadX = 0;
		for (Particle* particle : one.space.getParticles())
		{
			vekta::Vector3 p = particle->position - vekta::Vector3(100.0f, 50.0f, 0.0f);
			EXPECT_LE(std::fabs(p.x), 10.0f + 1e-4f) << c.type;
			EXPECT_LE(std::fabs(p.y), 5.0f + 1e-4f) << c.type;
			EXPECT_LE(std::fabs(p.z), 2.0f + 1e-4f) << c.type;
			if (c.onCorners)
			{
				// A hollow box puts every particle on one of its corners.
				EXPECT_EQ(std::fabs(p.x), 10.0f);
				EXPECT_EQ(std::fabs(p.y), 5.0f);
				EXPECT_EQ(std::fabs(p.z), 2.0f);
			}
			if (c.onSurface)
			{
				// On the hollow sphere's surface, the coordinates divided by the half extents have
				// squares that sum to 1.
				float r = (p.x / 10.0f) * (p.x / 10.0f) + (p.y / 5.0f) * (p.y / 5.0f) + (p.z / 2.0f) * (p.z / 2.0f);
				EXPECT_NEAR(r, 1.0f, 1e-3f) << c.type;
			}
			spreadX += (std::fabs(p.x) > 1.0f ? 1 : 0);
		}
		// Every shape except Point spreads some particle more than 1 unit along x; Point keeps
		// them all at the centre.
		EXPECT_EQ(spreadX > 0, std::string(c.type) != "Point") << c.type;
	}
}

TEST_F(EmitterTest, RangesDrawEachValueOnce)
{
	// 'a;b' is a range drawn once per particle, and a single value is fixed. The direction range
	// varies only x, so y stays 0.
	this->one.set("direction", "-10,0,0;10,0,0");
	this->one.set("life", "1;3");
	this->one.set("size", "1,2;3,2");
	this->one.set("scale", "2");
	this->one.set("angle", "1;");
	float smallest = 100.0f;
	float largest = -100.0f;
	for (int i = 0; i < 300; ++i)
	{
		this->one.emitter->_createParticle(0.0f);
		Particle* p = this->one.space.getParticles().back();
		EXPECT_EQ(p->direction.y, 0.0f);
		EXPECT_GE(p->life, 1.0f);
		EXPECT_LT(p->life, 3.0f);
		EXPECT_EQ(p->size.y, 2.0f);
		EXPECT_EQ(p->scale, 2.0f);
		// "1;" is the range 1 to 0.
		EXPECT_GT(p->angle, 0.0f);
		EXPECT_LE(p->angle, 1.0f);
		smallest = std::min(smallest, p->direction.x);
		largest = std::max(largest, p->direction.x);
	}
	// Three hundred draws should reach beyond ±9 within the ±10 range.
	EXPECT_LT(smallest, -9.0f);
	EXPECT_GT(largest, 9.0f);
}

TEST_F(EmitterTest, SettingsRefusedWithWarnings)
{
	ParticleLog log;
	EXPECT_TRUE(this->one.emitter->setProperty("type", "Cube"));
	// An unknown value still returns true, but the type stays Point and a warning is logged.
	EXPECT_EQ(this->one.emitter->getType(), tovanparticle::Emitter::Point);
	EXPECT_TRUE(log.contains("Value 'Cube' does not exist for property 'type' in 'emitter'!"));
	EXPECT_TRUE(this->one.emitter->setProperty("blend_mode", "add"));
	EXPECT_EQ(this->one.emitter->getBlendMode(), tovan::BlendMode::ADD);
	EXPECT_FALSE(this->one.emitter->setProperty("colour", "red"));
	EXPECT_TRUE(log.contains("Property 'colour' does not exist in 'emitter'!"));
	// Dimensions need three components, so two components throw.
	EXPECT_THROW(this->one.emitter->setProperty("dimensions", "1,2"), quarn::exception);

	// A negative or huge limit would size the vertex array wrongly: refused.
	this->one.emitter->_createParticle(0.0f);
	// The particle created just above gives the emitter a vertex array, whose address is kept for
	// comparison after the limit changes.
	const tovan::ColoredTexturedVertex* vertices = this->one.emitter->getVertices();
	ASSERT_NE(vertices, nullptr);
	for (const char* bad : { "-5", "2147483647", "100001" })
	{
		// Each bad limit returns true, logs 'out of range' and leaves the limit at 10. 100001 is
		// one above 100000.
		EXPECT_TRUE(this->one.emitter->setProperty("limit", bad));
		EXPECT_EQ(this->one.emitter->getLimit(), 10) << bad;
	}
	EXPECT_EQ(log.count("out of range"), 3);
	// The same limit again keeps the array.
	this->one.set("limit", "10");
	// Setting the limit the emitter already has keeps the same vertex array.
	EXPECT_EQ(this->one.emitter->getVertices(), vertices);
}

TEST_F(EmitterTest, DrawsAllParticlesInOneCall)
{
	tovan::Texture* texture = this->memoryTexture(8, 4);
	this->one.emitter->setTexture(texture);
	this->one.set("blend_mode", "add");
	this->one.set("color_mode", "lerp");
	this->one.set("color_mode_factor", "0.5");
	this->one.set("size", "2,1");
	this->one.set("scale", "0.5");
	this->one.emitter->_createParticle(0.0f);
	this->one.emitter->_createParticle(0.0f);
	Particle* first = this->one.space.getParticles()[0];
	Particle* second = this->one.space.getParticles()[1];
	first->position = vekta::Vector3(10.0f, 20.0f, 5.0f);
	second->position = vekta::Vector3(40.0f, 40.0f, 0.0f);
	second->angle = 90.0f;
	second->color = tovan::Color(255, 0, 0, 255);
	// The quad is size × texture size × scale: (2,1) × (8,4) × 0.5 = 8 by 2. It is centred on the
	// particle plus the draw offset (1,2), so (10,20) becomes (11,22).
	this->one.space.draw(tovan::Color(255, 255, 255, 255), vekta::Vector2(1.0f, 2.0f));

	ASSERT_EQ(this->system->draws.size(), 1u);
	const RecordedDraw& draw = this->system->draws[0];
	EXPECT_EQ(draw.texture, texture);
	EXPECT_EQ(draw.blendMode, tovan::BlendMode::ADD);
	EXPECT_EQ(draw.colorMode, tovan::ColorMode::LERP);
	EXPECT_EQ(draw.colorModeFactor, 0.5f);
	// Both particles go into one draw call, with six vertices, two triangles, for each.
	ASSERT_EQ(draw.vertices.size(), 12u);
	// The first quad: 8 x 2 around (11, 22), z dropped, corners P1 P2 P3 P2 P3 P4.
	const float expected[6][4] = { { 7, 21, 0, 0 }, { 15, 21, 1, 0 }, { 7, 23, 0, 1 }, { 15, 21, 1, 0 }, { 7, 23, 0, 1 }, { 15, 23, 1, 1 } };
	for (int v = 0; v < 6; ++v)
	{
		EXPECT_FLOAT_EQ(draw.vertices[v].x, expected[v][0]) << v;
		EXPECT_FLOAT_EQ(draw.vertices[v].y, expected[v][1]) << v;
		EXPECT_EQ(draw.vertices[v].z, 0.0f);
		EXPECT_EQ(draw.vertices[v].u, expected[v][2]);
		EXPECT_EQ(draw.vertices[v].v, expected[v][3]);
		// The untouched first particle draws white under the white tint.
		EXPECT_EQ(draw.vertices[v].color, 0xFFFFFFFFu);
	}
	// The second, turned a quarter: 2 wide and 8 high around (41, 42).
	float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
	for (int v = 6; v < 12; ++v)
	{
		minX = std::min(minX, draw.vertices[v].x);
		maxX = std::max(maxX, draw.vertices[v].x);
		minY = std::min(minY, draw.vertices[v].y);
		maxY = std::max(maxY, draw.vertices[v].y);
		EXPECT_EQ(draw.vertices[v].color, tovan::Color(255, 0, 0, 255).toUInt());
	}
	// Turned 90 degrees, the 8 × 2 quad becomes 2 wide and 8 high around (41,42): x from 40 to 42
	// and y from 38 to 46.
	EXPECT_NEAR(minX, 40.0f, 1e-4f);
	EXPECT_NEAR(maxX, 42.0f, 1e-4f);
	EXPECT_NEAR(minY, 38.0f, 1e-4f);
	EXPECT_NEAR(maxY, 46.0f, 1e-4f);

	// Reverse rendering puts the newest first.
	this->one.set("reverse_rendering", "true");
	this->system->draws.clear();
	this->one.space.draw(tovan::Color(255, 255, 255, 255), vekta::Vector2(1.0f, 2.0f));
	// Reversed, the second particle's red quad comes first.
	EXPECT_EQ(this->system->draws[0].vertices[0].color, tovan::Color(255, 0, 0, 255).toUInt());
	delete texture;
}

TEST_F(EmitterTest, LoweredLimitDrawsWithinTheArray)
{
	tovan::Texture* texture = this->memoryTexture(4, 4);
	this->one.emitter->setTexture(texture);
	this->one.set("limit", "50");
	this->one.set("life", "100");
	this->one.set("emission_rate", "1000");
	this->one.space.update(0.1f);
	ASSERT_EQ(this->one.count(), 50);
	// With the limit lowered below the live count, the draw fills only 5 quads, 30 vertices.
	this->one.set("limit", "5");
	this->one.space.draw(tovan::Color(255, 255, 255, 255), vekta::Vector2(0.0f, 0.0f));
	ASSERT_EQ(this->system->draws.size(), 1u);
	EXPECT_EQ(this->system->draws[0].vertices.size(), 30u);
	// Live particles stay; emission waits until they are below the limit.
	this->one.space.update(0.1f);
	// The lower limit removes no particle, and none are added while the 50 exceed it.
	EXPECT_EQ(this->one.count(), 50);
	delete texture;
}

TEST_F(EmitterTest, WithoutTextureDrawsNothingAndWarnsOnce)
{
	ParticleLog log;
	this->one.emitter->_createParticle(0.0f);
	for (int i = 0; i < 3; ++i)
	{
		// Three draws without a texture: nothing reaches the render system, and the warning is
		// logged only on the first.
		this->one.space.draw(tovan::Color(255, 255, 255, 255), vekta::Vector2(0.0f, 0.0f));
	}
	EXPECT_TRUE(this->system->draws.empty());
	EXPECT_EQ(log.count("has no texture"), 1);
}

TEST_F(EmitterTest, ResetStartsOver)
{
	this->one.set("emission_rate", "10");
	this->one.set("loops", "1");
	this->one.set("duration", "0.5");
	// With 1 loop and a duration of 0.5, the emitter has stopped by 0.6 s.
	this->one.space.update(0.6f);
	EXPECT_FALSE(this->one.emitter->isRunning());
	// Reset restarts the timing and the loop count and empties both the space's and the emitter's
	// particle lists.
	this->one.space.reset();
	EXPECT_TRUE(this->one.emitter->isRunning());
	EXPECT_EQ(this->one.emitter->getTotalTime(), 0.0f);
	EXPECT_EQ(this->one.emitter->getLoopCount(), 0);
	EXPECT_EQ(this->one.count(), 0);
	EXPECT_TRUE(this->one.emitter->getParticles().empty());
}
