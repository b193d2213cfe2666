// Dataset loading of arbitrary bytes: the dataset file, an include file, a texts file and a
// composite text key, over a render system kept in memory.

#include <cstdlib>
#include <string>

#include <quarn/qlog.h>
#include <tovanui/tovanuiMain.h>

#include "fuzz_support.h"

namespace
{
	std::string startOnce()
	{
		// No log line reaches the console: it would slow the run.
		qlog::tagFilter.push_back("fuzz-nothing");
		char pattern[] = "/tmp/kelm-dataset-fuzz-XXXXXX";
		std::string folder = (mkdtemp(pattern) != nullptr ? pattern : "/tmp");
		datasetfuzz::prepareFolder(folder);
		quarn::Resource::setCwd(folder);
		tovan::renderSystem = new MemoryRenderSystem();
		tovan::renderSystem->create(tovan::RenderSystem::Options());
		tovan::textureExtensions.push_back(".png");
		tovanui::init();
		return folder;
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static const std::string folder = startOnce();
	datasetfuzz::run(folder, data, size);
	return 0;
}
