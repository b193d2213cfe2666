// Particle-system files of arbitrary bytes: loaded, copied, stepped and drawn.

#include <cstdlib>
#include <string>

#include <quarn/qlog.h>

#include "system_fuzz.h"

namespace
{
	std::string startOnce()
	{
		// No log line reaches the console: it would slow the run.
		qlog::tagFilter.push_back("fuzz-nothing");
		char pattern[] = "/tmp/kelm-particle-fuzz-XXXXXX";
		std::string folder = (mkdtemp(pattern) != nullptr ? pattern : "/tmp");
		particlefuzz::prepareFolder(folder);
		quarn::Resource::setCwd(folder);
		tovan::renderSystem = new MemoryRenderSystem();
		tovan::renderSystem->create(tovan::RenderSystem::Options());
		tovan::textureExtensions.push_back(".png");
		return folder;
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static const std::string folder = startOnce();
	// Started and stopped per input, so the caches never outlive the run.
	tovanparticle::init();
	particlefuzz::run(folder, data, size);
	tovanparticle::destroy();
	return 0;
}
