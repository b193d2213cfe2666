// CFG text of arbitrary bytes: every section, key and value is read back, and nothing that
// parsed may hold what the parser promises to cut away.

#include <cstdint>
#include <cstdlib>
#include <memory>

#include <quarn/qlog.h>
#include <sorn/Cfg.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	// No log line reaches the console: it would slow the run.
	static const bool quiet = (qlog::tagFilter.push_back("fuzz-nothing"), true);
	(void)quiet;
	std::unique_ptr<qarray<sorn::CfgCategory*>> categories(sorn::parseCfg(qstr(std::string((const char*)data, size))));
	for (const sorn::CfgCategory* category : *categories)
	{
		// A header needs a name between its brackets; lines never span a line break.
		if (category->name.empty() || category->name.find('\n') != std::string::npos)
		{
			abort();
		}
		for (const auto& entry : category->values)
		{
			if (entry.first.find('\n') != std::string::npos || entry.second.find('\n') != std::string::npos)
			{
				abort();
			}
		}
	}
	sorn::destroyCfg(*categories);
	return 0;
}
