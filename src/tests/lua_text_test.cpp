// The text table: which dataset a key names (active chapter, a prefix cut at the last dot, the
// user-interface dataset for composite keys), the missing-key text, and the refusals.
#include <tovanui/Dataset.h>

#include "game_support.h"
#include "lua/LuaStringLiteral.h"

class LuaTextTest : public GameTest
{
protected:
	void SetUp() override
	{
		GameTest::SetUp();
		this->writeFile("data/chapters/intro/texts/main.txt", "greeting\n{\nHello\n}\nfarewell\n{\nBye\n}\n");
		this->writeFile("data/chapters/forest/texts/main.txt", "greeting\n{\nRustle\n}\n");
		this->uiChapter->setTextsPath("texts");
		this->writeFile("data/ui/texts/main.txt", "title\n{\nKelm\n}\n");
		this->uiChapter->reloadTexts();
		this->switchTo("intro.hall");
		ASSERT_EQ(this->active(), "intro.hall");
	}
};

TEST_F(LuaTextTest, KeysFindTheirDataset)
{
	struct Case
	{
		const char* key;
		const char* exists;
		const char* text;
	};
	const Case cases[] = {
		{ "greeting", "true", "Hello" },
		{ "missing", "false", "ERROR: Text 'missing' not found!" },
		{ "intro.farewell", "true", "Bye" },
		{ "ui.title", "true", "Kelm" },
		{ "ui.greeting", "false", "ERROR: Text 'greeting' not found!" },
		// Composite keys belong to the user-interface dataset, whose keys reach others by prefix.
		{ "{%s, %s!}intro.greeting title", "true", "Hello, Kelm!" },
		{ "{whatever follows", "true", "{whatever follows" },
	};
	for (const Case& c : cases)
	{
		std::string key = LuaInterface::makeStringLiteral(c.key);
		EXPECT_EQ(this->global("tostring(text.exists(" + key + "))"), c.exists) << c.key;
		EXPECT_EQ(this->global("text.getText(" + key + ")"), c.text) << c.key;
	}
	// The chapter of the scene on screen answers plain keys.
	this->switchTo("forest.glade");
	ASSERT_EQ(this->active(), "forest.glade");
	EXPECT_EQ(this->global("text.getText('greeting')"), "Rustle");
}

TEST_F(LuaTextTest, RefusalsNameTheKey)
{
	// A dataset that is not a chapter; its name holds a dot, so only a cut at the last dot finds it.
	new tovanui::Dataset("", "plain.set");
	struct Case
	{
		const char* code;
		const char* error;
		// The registry's own message, behind its source position.
		const char* cause;
	};
	const Case cases[] = {
		{ "text.exists('intro.door.open')", "Unable to get text key 'intro.door.open', ", "Dataset 'intro.door' doesn't exist!" },
		{ "text.getText('nowhere.key')", "Unable to get text key 'nowhere.key', ", "Dataset 'nowhere' doesn't exist!" },
		{ "text.exists('plain.set.key')", "Unable to get text key 'plain.set.key', dataset 'plain.set' is not a chapter.", "" },
		{ "text.getText('plain.set.key')", "Unable to get text key 'plain.set.key', dataset 'plain.set' is not a chapter.", "" },
		{ "text.exists()", "Error calling exists(string) with 0 arguments, function expects 1 argument.", "" },
		{ "text.getText('a', 'b')", "Error calling getText(string) with 2 arguments, function expects 1 argument.", "" },
		{ "text.getText({})", "Error calling getText(string), passed argument 1 as a table, expected string", "" },
		{ "text.exists(nil)", "bad argument #1 to 'exists' (string expected, got nil)", "" },
	};
	for (const Case& c : cases)
	{
		std::string error = this->run(c.code);
		EXPECT_NE(error.find(std::string("<>:1: ") + c.error), std::string::npos) << c.code << "\n" << error;
		EXPECT_NE(error.find(c.cause), std::string::npos) << c.code << "\n" << error;
	}

	Scene* scene = Session::activeScene;
	Session::activeScene = nullptr;
	EXPECT_NE(this->run("text.exists('greeting')").find("Unable to get text key 'greeting', there's no active scene."), std::string::npos);
	EXPECT_EQ(this->global("text.getText('intro.greeting')"), "Hello") << "a prefixed key needs no scene";
	Session::activeScene = scene;

	// The no-op answers nothing, whatever it is given.
	EXPECT_EQ(this->global("select('#', text.table(1, {}, nil, 'x'))"), "0");
	EXPECT_EQ(this->global("select('#', text.table())"), "0");
}
