// Composite text keys: formats, arguments and literal groups, and the log lines of each
// kind of faulty key.

#include "dataset_test_support.h"

using namespace tovanui;

namespace
{
	// Exposes the texts map so keys can be filled directly, without texts files.
	class TextDataset : public Dataset
	{
	public:
		TextDataset(const qstr& name) : Dataset("", name) { }
		void setText(const qstr& key, const qstr& text) { this->texts[key] = text; }
	};

	struct CompositeCase
	{
		const char* key;
		const char* result;
		// The library's log lines for the key, in order.
		std::vector<std::string> log;
	};
}

class TextsCompositeTest : public GuiTest
{
};

TEST_F(TextsCompositeTest, KeysAndTheirLogLines)
{
	// Two datasets, named level and ui; an argument ui.title reaches the second one by its name.
	TextDataset* dataset = new TextDataset("level");
	TextDataset* ui = new TextDataset("ui");
	ui->setText("title", "Kelm");
	const std::pair<const char*, const char*> texts[] = { { "score", "Score" }, { "points", "120" }, { "fmt", "%s of %s" },
		{ "a", "3" }, { "b", "7" }, { "pct", "50%%" }, { "single", "50%" }, { "bad", "%d" }, { "u", "\xE2\x82\xAC" } };
	for (const auto& text : texts)
	{
		dataset->setText(text.first, text.second);
	}
	// A key is a format in braces followed by space-separated arguments, each looked up as a text
	// key; a braced group is taken literally. %f treats its argument as another composite, so fmt
	// a b gives '%s of %s' filled with 3 and 7. Surplus arguments are ignored. A missing argument
	// key yields the error text silently, while a missing plain key also logs a warning. Faulty
	// keys come back unchanged, with an error line and a context line.
	const std::vector<CompositeCase> cases = {
		{ "{%s: %s}score points", "Score: 120", { } },
		{ "{%s (%s)}score {beta}", "Score (beta)", { } },
		{ "{Level %f!}fmt a b", "Level 3 of 7!", { } },
		{ "{100%%}", "100%", { } },
		{ "{%s}a b c", "3", { } },
		{ "{%s}{x y}", "x y", { } },
		{ "{%s}   score  ", "Score", { } },
		{ "{%s %s}pct single", "50% 50%", { } },
		{ "{%s|%s}ui.title u", "Kelm|\xE2\x82\xAC", { } },
		{ "{%s}nokey", "ERROR: Text 'nokey' not found!", { } },
		{ "score", "Score", { } },
		{ "nokey", "ERROR: Text 'nokey' not found!", { "WARNING: Text key 'nokey' does not exist!" } },
		{ "{%s}", "{%s}", { "ERROR: Not enough args!", "- while preprocessing format: '%s' with args ''." } },
		{ "{%s %s}a", "{%s %s}a", { "ERROR: Not enough args!", "- while preprocessing format: '%s %s' with args 'a'." } },
		{ "{%s}a}", "{%s}a}", { "ERROR: '{' without '}' or '}' without '{'.", "- while processing args: '%s' with args 'a}'." } },
		{ "{%s}b{", "{%s}b{", { "ERROR: '{' without '}' or '}' without '{'.", "- while processing args: '%s' with args 'b{'." } },
		{ "{%s}} {", "{%s}} {", { "ERROR: '}' before '{'.", "- while processing args: '%s' with args '} {'." } },
		{ "{%d}a", "{%d}a", { "ERROR: Unsupported formatting '%d'!", "- while preprocessing format: '%d' with args 'a'." } },
		{ "{abc%}", "{abc%}", { "ERROR: Last character is '%'!", "- while preprocessing format: 'abc%' with args ''." } },
		{ "{x", "{x", { "ERROR: Could not parse formatted key '{x'." } },
		{ "a{b}", "Malformed formatted text key 'a{b}'!", { "ERROR: Malformed formatted text key 'a{b}'!" } },
		{ "{%f}fmt a", "{%f}fmt a", { "ERROR: Not enough args!", "- while preprocessing format: '%f' with args 'fmt a'." } },
		{ "{%f}bad", "{%f}bad", { "ERROR: Unsupported formatting '%d'!", "- while preprocessing format: '%f' with args 'bad'." } },
	};
	for (const CompositeCase& test : cases)
	{
		SCOPED_TRACE(test.key);
		// A new listener per case, so each case's log lines are compared on their own.
		LogListener log;
		EXPECT_EQ(dataset->getCompositeText(test.key), test.result);
		EXPECT_EQ(LogListener::lines(), test.log);
	}
}

TEST_F(TextsCompositeTest, ArgumentOfAnUnknownDatasetRaises)
{
	TextDataset dataset("level");
	// An argument that names a dataset which does not exist throws, rather than yielding error
	// text.
	EXPECT_THROW(dataset.getCompositeText("{%s}nope.key"), _GenericException);
}
