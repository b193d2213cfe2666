// A short run of the dataset fuzzer's input over mutated seeds, so that every test run
// (with the sanitizers) loads a few hundred broken datasets.

#include <random>

#include "dataset_test_support.h"

namespace
{
	// Reads every file under fuzz/seeds, two folders above the test data, as bytes. Sorting makes
	// the seed order, and so the sequence of random mutations, the same on every run, since
	// directory_iterator's order is unspecified.
	std::vector<std::string> readSeeds()
	{
		std::vector<std::string> seeds;
		std::filesystem::path folder = std::filesystem::path(KELM_TEST_DATA).parent_path().parent_path() / "fuzz" / "seeds";
		for (const auto& entry : std::filesystem::directory_iterator(folder))
		{
			std::ifstream file(entry.path(), std::ios::binary);
			seeds.push_back(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
		}
		std::sort(seeds.begin(), seeds.end());
		return seeds;
	}

	// Pieces that make mutations reach deeper than random bytes do.
	const std::string tokens[] = { "<Include path='ui.dts'/>", "<Include path='part.gui'/>", "<Include path='*'/>",
		"<Object type='Container'>", "</Object>", "<Animator type='MoverX' name='m'/>", "<Texture filename='t'/>",
		"<CompositeImage name='c' size='1,1'>", "<ImageRef name='t'/>", "</CompositeImage>", "rect='1,2,3'", "name='root'",
		"'", "\"", "<", ">", "{", "}", "%s", "%f", "%%", "%", "*", std::string(1, '\0'), "\xEF\xBB\xBF", "\xFF" };

	// Applies one to four edits at random positions (0 to size) with lengths 0 to 15: erase,
	// insert a token, overwrite one byte, or duplicate a slice in place.
	std::string mutate(std::string text, std::mt19937& random)
	{
		int edits = 1 + (int)(random() % 4);
		for (int i = 0; i < edits; ++i)
		{
			size_t at = (text.empty() ? 0 : random() % (text.size() + 1));
			size_t length = random() % 16;
			switch (random() % 4)
			{
			case 0:
				// The position is clamped and erase itself shortens the length at the end, so a
				// cut past the end stays in range.
				text.erase(std::min(at, text.size()), length);
				break;
			case 1:
				text.insert(at, tokens[random() % (sizeof(tokens) / sizeof(tokens[0]))]);
				break;
			case 2:
				// The position may equal the size, one past the last byte, which has no byte to
				// overwrite.
				if (at < text.size())
				{
					text[at] = (char)(random() % 256);
				}
				break;
			default:
				// A slice taken at the end is empty, so that edit then changes nothing.
				text.insert(at, text.substr(std::min(at, text.size()), length));
				break;
			}
		}
		return text;
	}
}

class DatasetFuzzTest : public DatasetTest
{
};

TEST_F(DatasetFuzzTest, MutatedDatasetsLoadOrFailCleanly)
{
	std::vector<std::string> seeds = readSeeds();
	ASSERT_FALSE(seeds.empty());
	datasetfuzz::prepareFolder(this->folder);
	qlog::tagFilter.push_back("fuzz-nothing");
	// A fixed seed makes any failing input reproducible.
	std::mt19937 random(20240611);
	size_t textures = this->renderSystem->getTextures().size();
	for (const std::string& seed : seeds)
	{
		// Each seed runs once unchanged, then in 200 mutated forms.
		datasetfuzz::run(this->folder, (const uint8_t*)seed.data(), seed.size());
		for (int i = 0; i < 200; ++i)
		{
			std::string input = mutate(seed, random);
			datasetfuzz::run(this->folder, (const uint8_t*)input.data(), input.size());
		}
	}
	qlog::tagFilter.clear();
	// Whatever the inputs did, no render texture and no dataset may remain afterwards.
	EXPECT_EQ(this->renderSystem->getTextures().size(), textures);
	EXPECT_TRUE(tovanui::getDatasets().empty());
}
