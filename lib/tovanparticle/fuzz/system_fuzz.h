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

	// The library must be running over a render system, with the resource folder at folder.
	inline void run(const std::string& folder, const uint8_t* data, size_t size)
	{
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
		// Steps cost time in proportion to the particles: huge but valid systems are only loaded.
		int limits = 0;
		for (tovanparticle::Space* space : system->getSpaces())
		{
			if (space->getPreUpdate() > 20.0f)
			{
				return;
			}
			for (tovanparticle::Emitter* emitter : space->getEmitters())
			{
				limits += emitter->getLimit();
			}
		}
		if (limits > 5000)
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
