// Spaces: fixed steps, the pre-update, ageing and removal of particles, reset and drawing.

#include <cmath>

#include "particle_test_support.h"

using namespace particletest;
using tovanparticle::Affector;
using tovanparticle::Particle;
using tovanparticle::Affectors::CallbackAffector;

namespace
{
	// Counts the steps a space runs on its particles, with their times.
	std::vector<float> stepTimes;
	void recordStep(CallbackAffector*, Particle*, float timeDelta, vekta::Vector3&)
	{
		stepTimes.push_back(timeDelta);
	}
}

class SpaceTest : public ParticleTest
{
protected:
	// A space with an emitter that made one long-lived particle, and an affector recording
	// every step the particle takes.
	OneEmitter one;
	CallbackAffector recorder{ "recorder" };

	void SetUp() override
	{
		ParticleTest::SetUp();
		this->one.set("life", "1000");
		this->one.emitter->_createParticle(0.0f);
		this->recorder.setUpdateCallback(&recordStep);
		this->one.space.addAffector(&this->recorder);
		stepTimes.clear();
	}
};

TEST_F(SpaceTest, FixedStepsCarryTheRemainderOver)
{
	this->one.space.setFixedTimeStep(0.1f);
	std::vector<int> steps;
	for (int frame = 0; frame < 4; ++frame)
	{
		stepTimes.clear();
		this->one.space.update(0.25f);
		steps.push_back((int)stepTimes.size());
	}
	EXPECT_EQ(steps, (std::vector<int>{ 2, 3, 2, 3 }));
	EXPECT_FLOAT_EQ(stepTimes[0], 0.1f);
}

TEST_F(SpaceTest, PreUpdateRunsHalfSteps)
{
	// Ten steps of 0.05 s, then fmod(1, 0.05), then the frame's own step.
	this->one.space.setPreUpdate(1.0f);
	this->one.space.update(0.02f);
	ASSERT_EQ(stepTimes.size(), 12u);
	for (int i = 0; i < 10; ++i)
	{
		EXPECT_FLOAT_EQ(stepTimes[i], 0.05f);
	}
	EXPECT_NEAR(stepTimes[10], 0.05f, 1e-6f);
	EXPECT_FLOAT_EQ(stepTimes[11], 0.02f);
	EXPECT_TRUE(this->one.space.isPreUpdated());

	// A second update runs no pre-update; a reset makes the next step run it again.
	stepTimes.clear();
	this->one.space.update(0.02f);
	EXPECT_EQ(stepTimes.size(), 1u);
	this->one.space.reset();
	EXPECT_FALSE(this->one.space.isPreUpdated());
	this->one.emitter->_createParticle(0.0f);
	stepTimes.clear();
	this->one.space.update(0.02f);
	EXPECT_EQ(stepTimes.size(), 12u);
}

TEST_F(SpaceTest, PreUpdateGathersIntoFixedSteps)
{
	this->one.space.setPreUpdate(0.5f);
	this->one.space.setFixedTimeStep(0.1f);
	this->one.space.update(0.1f);
	// Inside the first step, five half-steps make two fixed steps; fmod(0.5, 0.05) joins the
	// fifth without making a third.
	EXPECT_EQ(stepTimes.size(), 3u);
	EXPECT_LT(this->one.space.getTimeAccumulator(), 0.1f);
	EXPECT_GT(this->one.space.getTimeAccumulator(), 0.0999f);
}

TEST_F(SpaceTest, DisabledSpaceStandsStill)
{
	this->one.space.setFixedTimeStep(0.1f);
	this->one.space.setEnabled(false);
	this->one.space.update(0.25f);
	EXPECT_TRUE(stepTimes.empty());
	EXPECT_EQ(this->one.space.getTimeAccumulator(), 0.0f);
	EXPECT_EQ(this->one.space.getParticles().front()->timer, 0.0f);
}

TEST_F(SpaceTest, StepsPerUpdateAndPreUpdateAreCapped)
{
	ParticleLog log;
	this->one.space.setFixedTimeStep(1e-6f);
	this->one.space.update(0.1f);
	this->one.space.update(0.1f);
	EXPECT_EQ((int)stepTimes.size(), 2 * tovanparticle::Space::maxStepsPerUpdate);
	EXPECT_LT(this->one.space.getTimeAccumulator(), 1e-6f);
	EXPECT_EQ(log.count("needs more than"), 1);

	OneEmitter huge;
	huge.space.setPreUpdate(1e6f);
	huge.set("emission_rate", "10");
	huge.space.update(0.0f);
	EXPECT_NEAR(huge.emitter->getTotalTime(), tovanparticle::Space::maxPreUpdateSteps * 0.05f, 0.01f);
	EXPECT_TRUE(log.contains("pre_update"));
}

TEST_F(SpaceTest, DeadParticlesLeaveOnlyFromTheFront)
{
	// The long-lived particle first, then a short-lived one of a second emitter.
	tovanparticle::Emitter* second = new tovanparticle::Emitter("short");
	this->one.space.addEmitter(second);
	second->setProperty("life", "0.1");
	second->_createParticle(0.0f);
	ASSERT_EQ(this->one.space.getParticles().size(), 2u);
	Particle* shortLived = this->one.space.getParticles()[1];
	this->one.space.update(0.5f);
	// Dead, but behind a living one: kept, neither moved nor counted.
	EXPECT_EQ(this->one.space.getParticles().size(), 2u);
	EXPECT_EQ(this->one.space.getParticleCount(), 1);
	EXPECT_FLOAT_EQ(shortLived->timer, 0.5f);
	EXPECT_EQ(second->getAliveCount(), 0);
}

TEST_F(SpaceTest, ParticlesBornDeadAreNeverTouchedAgain)
{
	// A life of 0 dies at birth; the space deletes it in the same step while its emitter
	// must already have let go of it.
	OneEmitter dead;
	dead.set("life", "0");
	dead.set("emission_rate", "100");
	dead.set("limit", "100");
	tovan::Texture* texture = this->memoryTexture(4, 4);
	dead.emitter->setTexture(texture);
	for (int frame = 0; frame < 5; ++frame)
	{
		dead.space.update(0.1f);
		dead.space.draw(tovan::Color(255, 255, 255, 255), vekta::Vector2(0.0f, 0.0f));
	}
	EXPECT_EQ(dead.count(), 0);
	EXPECT_TRUE(dead.emitter->getParticles().empty());
	EXPECT_TRUE(this->system->draws.empty());
	delete texture;
}

TEST_F(SpaceTest, DrawTintsOrSkips)
{
	tovan::Texture* texture = this->memoryTexture(4, 4);
	this->one.emitter->setTexture(texture);
	this->one.space.getParticles().front()->color = tovan::Color(200, 100, 50, 255);
	const struct { tovan::Color color; size_t draws; uint32_t vertexColor; } cases[] =
	{
		{ tovan::Color(255, 255, 255, 255), 1, tovan::Color(200, 100, 50, 255).toUInt() },
		{ tovan::Color(255, 255, 255, 0), 0, 0 },
		{ tovan::Color(255, 0, 255, 128), 1, (tovan::Color(200, 100, 50, 255) * tovan::Color(255, 0, 255, 128)).toUInt() },
	};
	for (const auto& c : cases)
	{
		this->system->draws.clear();
		this->one.space.draw(c.color, vekta::Vector2(0.0f, 0.0f));
		ASSERT_EQ(this->system->draws.size(), c.draws) << c.color.hex();
		if (c.draws > 0)
		{
			EXPECT_EQ(this->system->draws[0].vertices[0].color, c.vertexColor) << c.color.hex();
		}
	}
	this->one.space.setVisible(false);
	this->system->draws.clear();
	this->one.space.draw(tovan::Color(255, 255, 255, 255), vekta::Vector2(0.0f, 0.0f));
	EXPECT_TRUE(this->system->draws.empty());
	delete texture;
}

TEST_F(SpaceTest, GetAffectorFindsTheFirstOfAName)
{
	CallbackAffector first("same");
	CallbackAffector second("same");
	tovanparticle::AffectorContainer container;
	EXPECT_TRUE(container.addAffector(&first));
	EXPECT_TRUE(container.addAffector(&second));
	EXPECT_FALSE(container.addAffector(&first));
	EXPECT_EQ(container.getAffector("same"), &first);
	EXPECT_EQ(container.getAffector("other"), nullptr);
}
