// What a particle file can make the game spend: particles held by one system and by all of
// them, vertex memory, and the pre-update work of one load.

#include <memory>
#include <sstream>

#include "particle_test_support.h"

using namespace particletest;
using tovanparticle::Emitter;
using tovanparticle::Space;
using tovanparticle::System;

namespace
{
	// Spaces of emitters that fill their limit in one step and whose particles outlive the test.
	std::string emittersFile(int spaces, int emitters, int limit, const std::string& spaceAttributes = "")
	{
		std::ostringstream text;
		text << "<ps>";
		for (int s = 0; s < spaces; ++s)
		{
			text << "<Space " << spaceAttributes << ">";
			for (int e = 0; e < emitters; ++e)
			{
				text << "<Emitter limit='" << limit << "' emission_rate='10000000' life='1000'/>";
			}
			text << "</Space>";
		}
		text << "</ps>";
		return text.str();
	}

	int vertexQuads(const System& system)
	{
		int quads = 0;
		for (Emitter* emitter : system.getEmitters())
		{
			quads += emitter->getVertexCapacity();
		}
		return quads;
	}
}

class BudgetTest : public ParticleTest
{
protected:
	std::unique_ptr<System> load(const std::string& name, const std::string& text)
	{
		this->writeFile(name, text);
		return std::unique_ptr<System>(tovanparticle::loadSystem(name));
	}
};

TEST_F(BudgetTest, SystemHoldsNoMoreThanItsBudget)
{
	struct Case
	{
		int spaces, emitters, limit;
		bool overBudget;
	};
	const Case cases[] =
	{
		{ 1, 1, Emitter::maxLimit, false },	// one emitter at its largest limit is the budget
		{ 1, 4, Emitter::maxLimit, true },	// emitters at the cap, as in a 2 KB file of 24
		{ 4, 1, 50000, true },				// spaces share the budget of their system
	};
	ASSERT_EQ(System::particleBudget, 100000);
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.emitters);
		ParticleLog log;
		std::unique_ptr<System> system = this->load("fx/many.xml", emittersFile(c.spaces, c.emitters, c.limit));
		// No vertex memory before a particle is born.
		EXPECT_EQ(vertexQuads(*system), 0);
		system->update(0.1f);
		system->update(0.1f);
		EXPECT_EQ(system->getParticleCount(), System::particleBudget);
		EXPECT_EQ(Space::getProcessParticleCount(), System::particleBudget);
		EXPECT_LE(vertexQuads(*system), 2 * System::particleBudget);
		EXPECT_EQ(log.count("Particle system 'fx/many.xml' holds 100000 particles, its budget; emission waits until some die!"),
			c.overBudget ? 1 : 0);
		std::ostringstream limits;
		limits << "Particle system 'fx/many.xml': its emitters' limits add up to " << c.spaces * c.emitters * c.limit << " particles";
		EXPECT_EQ(log.contains(limits.str()), c.overBudget);
		system.reset();
		EXPECT_EQ(Space::getProcessParticleCount(), 0);
		tovanparticle::clearCache();
	}
}

TEST_F(BudgetTest, SystemsShareTheProcessBudget)
{
	ASSERT_EQ(System::processParticleBudget, 250000);
	ParticleLog log;
	this->writeFile("fx/full.xml", emittersFile(1, 1, Emitter::maxLimit));
	std::vector<std::unique_ptr<System>> systems;
	for (int i = 0; i < 3; ++i)
	{
		systems.emplace_back(tovanparticle::loadSystem("fx/full.xml"));
		systems.back()->update(0.1f);
	}
	EXPECT_EQ(systems[1]->getParticleCount(), 100000);
	EXPECT_EQ(systems[2]->getParticleCount(), 50000);
	EXPECT_EQ(Space::getProcessParticleCount(), System::processParticleBudget);
	EXPECT_EQ(log.count("Particle system 'fx/full.xml' waits to emit: all particle systems together hold 250000 particles, their budget!"), 1);

	// Room made by one system is taken by another.
	systems[0].reset();
	systems[2]->update(0.1f);
	EXPECT_EQ(systems[2]->getParticleCount(), 100000);
	systems.clear();
	EXPECT_EQ(Space::getProcessParticleCount(), 0);
}

TEST_F(BudgetTest, DeadParticlesBehindALivingOneCount)
{
	// A long-lived particle keeps the short-lived ones behind it in the queue: without the
	// budget they would pile up for as long as it lives.
	ParticleLog log;
	std::unique_ptr<System> system = this->load("fx/pile.xml",
		"<ps><Space><Emitter limit='1' emission_rate='100' life='1000'/>"
		"<Emitter limit='100000' emission_rate='1000000' life='0.001'/></Space></ps>");
	for (int i = 0; i < 20; ++i)
	{
		system->update(0.02f);
	}
	EXPECT_EQ(system->getParticleCount(), System::particleBudget);
	EXPECT_EQ(log.count("holds 100000 particles"), 1);
}

TEST_F(BudgetTest, VertexArraysFollowTheParticles)
{
	OneEmitter one;
	one.set("limit", "100000");
	one.set("emission_rate", "1000");
	one.set("life", "0.5");
	EXPECT_EQ(one.emitter->getVertexCapacity(), 0);
	one.space.update(0.1f);
	ASSERT_EQ(one.count(), 100);
	EXPECT_EQ(one.emitter->getVertexCapacity(), 128);
	// Once they are gone, the array shrinks back.
	one.emitter->setEnabled(false);
	one.space.update(1.0f);
	EXPECT_EQ(one.count(), 0);
	EXPECT_EQ(one.emitter->getVertexCapacity(), Emitter::minVertexQuads);
	// Never more than the limit.
	one.set("limit", "10");
	EXPECT_EQ(one.emitter->getVertexCapacity(), 10);
}

TEST_F(BudgetTest, PreUpdateWorkOfOneLoadIsBounded)
{
	ASSERT_EQ(System::preUpdateWorkBudget, 10000000);
	// A tenth of the budget, for speed; restored when the test ends.
	std::shared_ptr<void> restore(nullptr, [](void*) { System::preUpdateWorkBudget = 10000000; });
	System::preUpdateWorkBudget = 1000000;
	// Each space pre-updates 100 steps of 1,000 particles: twenty of them would run the budget
	// twice over.
	ParticleLog log;
	std::unique_ptr<System> system = this->load("fx/slow.xml", emittersFile(20, 1, 1000, "pre_update='10'"));
	system->update(0.02f);
	const qarray<Space*>& spaces = system->getSpaces();
	// The budget is checked before each step: one step of 1,002 particle steps may pass it.
	EXPECT_GE(system->getPreUpdateWork(), System::preUpdateWorkBudget);
	EXPECT_LT(system->getPreUpdateWork(), System::preUpdateWorkBudget + 1002);
	EXPECT_NEAR(spaces.front()->getEmitters()[0]->getTotalTime(), 5.07f, 0.01f);
	EXPECT_FLOAT_EQ(spaces.back()->getEmitters()[0]->getTotalTime(), 0.02f);
	EXPECT_EQ(log.count("Particle system 'fx/slow.xml': the pre-update of space"), 1);
	EXPECT_TRUE(log.contains("stops at the budget of 1000000 particle steps!"));

	// A reset gives the work back: the pre-update runs again as far as before.
	long long work = system->getPreUpdateWork();
	for (Space* space : spaces)
	{
		space->reset();
	}
	EXPECT_EQ(system->getPreUpdateWork(), 0);
	system->update(0.02f);
	EXPECT_EQ(system->getPreUpdateWork(), work);
}
