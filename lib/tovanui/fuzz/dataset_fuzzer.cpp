// Dataset loading of arbitrary bytes: the dataset file, an include file, a texts file and a
// composite text key, over a render system kept in memory.

#include <string>

#include <tovanui/tovanuiMain.h>

#include "fuzz_support.h"

namespace
{
	std::string startOnce()
	{
		std::string folder = datasetfuzz::startProcess("kelm-dataset-fuzz");
		datasetfuzz::prepareFolder(folder);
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
