// Texts files: the line format, the order of files, the folder per localization and the
// lookup by key, plain and dotted.

#include <map>

#include "dataset_test_support.h"

using namespace tovanui;

namespace
{
	// files maps a file name under ui/texts to its content; expected maps each key to its text.
	struct TextsCase
	{
		const char* title;
		std::map<std::string, std::string> files;
		std::map<std::string, std::string> expected;
	};
}

class TextsFileTest : public DatasetTest
{
};

TEST_F(TextsFileTest, FormatCases)
{
	// An entry is a key line, a line holding only '{', the text lines, and a line holding only
	// '}'. The key is the last line before the brace, with any '#' comment and trailing spaces
	// removed, so an empty line there gives no entry. Files are read in name order: a.txt comes
	// before b.txt, a block may run on into the next file, and a later file overrides a key.
	const std::vector<TextsCase> cases = {
		{ "key and block", { { "a.txt", "menu_start\n{\nStart game\n}\n" } }, { { "menu_start", "Start game" } } },
		{ "comment after the key, lines joined", { { "a.txt", "# Title screen\ntitle  # the big one\n{\nLine 1\nLine 2\n}" } },
			{ { "title", "Line 1\nLine 2" } } },
		{ "empty line before the brace is the key", { { "a.txt", "key\n\n{\ntext\n}\n" } }, { } },
		{ "last line before the brace is the key", { { "a.txt", "a\nb\n{\nx\n}\n" } }, { { "b", "x" } } },
		{ "empty block", { { "a.txt", "k\n{\n}\n" } }, { { "k", "" } } },
		{ "only a bare closing brace ends a block", { { "a.txt", "k\n{\n } \n# kept\n\n}\n" } }, { { "k", " } \n# kept\n" } } },
		{ "carriage returns dropped", { { "a.txt", "k\r\n{\r\nx\r\n}\r\n" } }, { { "k", "x" } } },
		{ "byte-order mark removed", { { "a.txt", "\xEF\xBB\xBFk\n{\nx\n}\n" } }, { { "k", "x" } } },
		{ "non-ASCII first key kept whole", { { "a.txt", "\xD0\xBA\xD0\xBB\n{\n\xE6\x97\xA5\xE6\x9C\xAC\n}\n" } },
			{ { "\xD0\xBA\xD0\xBB", "\xE6\x97\xA5\xE6\x9C\xAC" } } },
		{ "block continues into the next file by name", { { "b.txt", "\xE6\x97\xA5 line2\n}\n" }, { "a.txt", "k\n{\nline1" } },
			{ { "k", "line1\n\xE6\x97\xA5 line2" } } },
		{ "later file in name order wins", { { "2.txt", "k\n{\nsecond\n}\n" }, { "1.txt", "k\n{\nfirst\n}\n" } },
			{ { "k", "second" } } },
		{ "dotted key stored but never found", { { "a.txt", "a.b\n{\nx\n}\n" } }, { { "a.b", "x" } } },
	};
	for (const TextsCase& test : cases)
	{
		SCOPED_TRACE(test.title);
		// The folder is emptied for each case so files from an earlier case do not leak in.
		std::filesystem::remove_all(std::filesystem::path(this->folder) / "ui");
		for (const auto& file : test.files)
		{
			this->write("ui/texts/" + file.first, file.second);
		}
		Dataset dataset("ui/ui.dts");
		// Reads the texts folder directly, without loading the dataset file.
		dataset.loadTexts(dataset.getTextsPath());
		std::map<std::string, std::string> texts;
		// Copied into a std::map so the comparison ignores order.
		for (const auto& entry : dataset.getTexts())
		{
			texts[entry.first] = entry.second;
		}
		EXPECT_EQ(texts, test.expected);
	}
}

TEST_F(TextsFileTest, LookupByPlainAndDottedKeys)
{
	this->write("ui/texts/t.txt", "menu_start\n{\nStart\n}\n");
	this->write("ui/ui.dts", "<Dataset/>");
	this->write("level/texts/t.txt", "a.b\n{\nx\n}\nown\n{\nmine\n}\n");
	this->write("level/level.dts", "<Dataset/>");
	Dataset* ui = new Dataset("ui/ui.dts");
	Dataset* level = new Dataset("level/level.dts");
	ui->load();
	level->load();
	// A dotted key looks up the part after the dot in the dataset named before it, here ui.
	EXPECT_EQ(level->getText("ui.menu_start"), "Start");
	EXPECT_TRUE(level->hasText("ui.menu_start"));
	EXPECT_EQ(level->getText("own"), "mine");
	EXPECT_EQ(level->getText("missing"), "ERROR: Text 'missing' not found!");
	EXPECT_FALSE(level->hasText("missing"));
	// A key with a dot asks the dataset before the dot, so "a.b" is never found.
	EXPECT_TRUE(level->getTexts().hasKey("a.b"));
	EXPECT_THROW(level->hasText("a.b"), _GenericException);
	qstr text;
	// A failed lookup returns false but still writes the error text, which names only the part
	// after the dot.
	EXPECT_FALSE(ui->findTextEntry("ui.nope", &text));
	EXPECT_EQ(text, "ERROR: Text 'nope' not found!");
	EXPECT_THROW(level->hasText("nope.key"), _GenericException);
	EXPECT_THROW(level->getText("nope.key"), _GenericException);
	ui->unload();
	// Unloading empties the texts.
	EXPECT_EQ(ui->getTexts().size(), 0u);
}

TEST_F(TextsFileTest, FolderFollowsTheLocalization)
{
	this->write("ui/texts/t.txt", "k\n{\nplain\n}\n");
	this->write("ui/texts/de/t.txt", "k\n{\nDeutsch\n}\n");
	this->write("ui/ui.dts", "<Dataset/>");
	this->write("other/texts/t.txt", "k\n{\nother plain\n}\n");
	this->write("other/other.dts", "<Dataset/>");
	this->write("promo/box/t.txt", "k\n{\nown folder\n}\n");
	this->write("promo/promo.dts", "<Dataset/>");
	Dataset* ui = new Dataset("ui/ui.dts");
	Dataset* other = new Dataset("other/other.dts");
	Dataset* promo = new Dataset("promo/promo.dts");
	// The folder name is taken relative to the dataset's folder, so box becomes promo/box.
	promo->setTextsPath("box");
	EXPECT_EQ(ui->getTextsPath(), "ui/texts");
	EXPECT_EQ(promo->getTextsPath(), "promo/box");
	ui->load();
	other->load();
	promo->load();
	EXPECT_EQ(ui->getText("k"), "plain");
	EXPECT_EQ(promo->getText("k"), "own folder");
	// Switching the language takes effect on the next lookup without a reload. The path gains the
	// language folder when that folder exists.
	setLocalization("de");
	EXPECT_EQ(ui->getTextsPath(), "ui/texts/de");
	EXPECT_EQ(ui->getText("k"), "Deutsch");
	// Without a folder of that language the texts folder itself is read again.
	EXPECT_EQ(other->getTextsPath(), "other/texts");
	EXPECT_EQ(other->getText("k"), "other plain");
	setLocalization("");
	EXPECT_EQ(ui->getText("k"), "plain");
}

// Loading still succeeds without a texts folder and leaves no texts.
TEST_F(TextsFileTest, MissingFolderGivesNoTexts)
{
	this->write("ui/ui.dts", "<Dataset/>");
	Dataset* ui = new Dataset("ui/ui.dts");
	ui->load();
	EXPECT_TRUE(ui->isLoaded());
	EXPECT_EQ(ui->getTexts().size(), 0u);
}
