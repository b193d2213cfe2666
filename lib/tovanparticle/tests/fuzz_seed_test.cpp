// The fuzzer's seeds and a few broken files through the fuzzer's own run.

#include <filesystem>
#include <fstream>
#include <sstream>

#include "particle_test_support.h"
#include "../fuzz/system_fuzz.h"

using namespace particletest;

TEST_F(ParticleTest, FuzzSeedsRunCleanly)
{
	// Runs before any input, so every fuzzed system loads against the same prepared game-data
	// folder of this test.
	particlefuzz::prepareFolder(this->folder);
	std::vector<std::string> inputs =
	{
		"",
		"<ps><Space><Emitter emission_rate='1e30' duration='1e-30' loop_delay='1e-30' limit='100'/></Space></ps>",
		"<ps><Space fixed_time_step='nan' pre_update='inf'><Emitter emission_rate='nan' life='nan'/></Space></ps>",
		"<ps><Space><Emitter><Texture filename='../../../../etc/passwd'/></Emitter></Space></ps>",
		"<ps><Space><Affector type='ForceField' radius='0'/><Emitter emission_rate='50'/></Space></ps>",
	};
	// The seed folder is found from KELM_TEST_DATA, two levels up, then fuzz/seeds; each file's
	// whole content becomes one more input after the hand-written ones.
	for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(KELM_TEST_DATA).parent_path().parent_path() / "fuzz" / "seeds"))
	{
		std::ifstream file(entry.path());
		std::stringstream text;
		text << file.rdbuf();
		inputs.push_back(text.str());
	}
	ParticleLog log;
	for (const std::string& input : inputs)
	{
		particlefuzz::run(this->folder, (const uint8_t*)input.data(), input.size());
	}
	// Allows one input not to reach the loading line. Any "Already loaded" line would mean a load
	// ran twice on one system.
	EXPECT_GE(log.count("Loading system: fx/system.xml"), (int)inputs.size() - 1);
	EXPECT_FALSE(log.contains("Already loaded"));
}
