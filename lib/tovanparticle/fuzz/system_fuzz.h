#pragma once
// One run of fuzzed bytes as a particle-system file: loaded (read afresh each time),
// copied, stepped and drawn over a render system kept in memory. Shared by the fuzzer and
// the test that runs its seeds.

#include <cstdint>
#include <memory>
#include <string>

#include <quarn/exception.h>
#include <tovanparticle/tovanparticle.h>

#include "../../tovanui/fuzz/fuzz_support.h"

namespace particlefuzz
{
	// Textures the fuzzed files may name.
	inline void prepareFolder(const std::string& folder)
	{
		datasetfuzz::writeFile(folder, "fx/spark.png", makePng(4, 4));
		datasetfuzz::writeFile(folder, "fx/sub/dot.png", makePng(2, 3));
	}

	// Budgets small enough that the largest system a file can ask for runs in a moment: the
	// budgets, not the fuzzer, keep hostile files in bounds.
	struct SmallBudgets
	{
		int particles = tovanparticle::System::particleBudget;
		int processParticles = tovanparticle::System::processParticleBudget;
		long long preUpdateWork = tovanparticle::System::preUpdateWorkBudget;

		SmallBudgets()
		{
			tovanparticle::System::particleBudget = 2000;
			tovanparticle::System::processParticleBudget = 3000;
			tovanparticle::System::preUpdateWorkBudget = 200000;
		}
		~SmallBudgets()
		{
			tovanparticle::System::particleBudget = this->particles;
			tovanparticle::System::processParticleBudget = this->processParticles;
			tovanparticle::System::preUpdateWorkBudget = this->preUpdateWork;
		}
	};

	// The library must be running over a render system, with the resource folder at folder.
	inline void run(const std::string& folder, const uint8_t* data, size_t size)
	{
		SmallBudgets budgets;
		datasetfuzz::writeFile(folder, "fx/system.xml", std::string((const char*)data, size));
		tovanparticle::clearCache();
		std::unique_ptr<tovanparticle::System> system;
		try
		{
			system.reset(tovanparticle::loadSystem("fx/system.xml"));
			system.reset(new tovanparticle::System(*system));
		}
		catch (quarn::exception&)
		{
			return;
		}
		const float steps[] = { 0.1f, 0.5f, 0.0f, 0.033f };
		for (float step : steps)
		{
			system->update(step);
			for (tovanparticle::Space* space : system->getSpaces())
			{
				space->draw(tovan::Color(255, 255, 255, 255), vekta::Vector2(1.0f, 2.0f));
				space->draw(tovan::Color(10, 200, 30, 100), vekta::Vector2(0.0f, 0.0f));
			}
		}
		for (tovanparticle::Affector* affector : system->getAffectors())
		{
			affector->draw();
		}
		system->getSpaces().size() > 0 ? system->getSpaces()[0]->reset() : (void)0;
		system->update(0.1f);
	}
}
