// Texts files and composite text keys of arbitrary bytes. The input is cut at zero bytes
// into two texts files (read in name order, so a block may run from one into the next) and
// the keys, one a line, asked for as texts and as composite texts of the dataset.

#include <string>

#include <tovanui/tovanuiMain.h>

#include "fuzz_support.h"

namespace
{
	std::string startOnce()
	{
		std::string folder = datasetfuzz::startProcess("kelm-texts-fuzz");
		tovanui::init();
		return folder;
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static const std::string folder = startOnce();
	const std::vector<std::string> parts = datasetfuzz::splitAtZeros(data, size, 3);
	datasetfuzz::writeFile(folder, "ui/texts/en/a.txt", parts[0]);
	datasetfuzz::writeFile(folder, "ui/texts/en/b.txt", parts[1]);
	tovanui::Dataset* dataset = new tovanui::Dataset("ui/ui.dts");
	try
	{
		dataset->loadTexts("ui/texts/en");
		size_t start = 0;
		while (start <= parts[2].size())
		{
			size_t end = parts[2].find('\n', start);
			if (end == std::string::npos)
			{
				end = parts[2].size();
			}
			const qstr key = parts[2].substr(start, end - start);
			dataset->getText(key);
			dataset->getCompositeText(key);
			start = end + 1;
		}
	}
	catch (quarn::exception&)
	{
		// A key naming an unknown dataset raises; nothing else may.
	}
	delete dataset;
	return 0;
}
