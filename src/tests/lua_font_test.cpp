// The font table over a real TrueType file of the game: creation and the default font,
// measuring with "name:scale", destruction and its warnings, the renderer settings that
// empty the caches only when they change, and the error texts.
#include <filesystem>

#include <fenro/Font.h>
#include <fenro/Renderer.h>

#include "LogCapture.h"
#include "game_support.h"

// Fixture that copies a system DejaVuSans file into the game's data/ui/fonts folder, where
// font.create looks up bare file names (the error texts below show 'missing.ttf' searched as
// data/ui/fonts/missing.ttf).
class LuaFontTest : public GameTest
{
protected:
	void SetUp() override
	{
		GameTest::SetUp();
		qdir::create(this->folder + "/data/ui/fonts");
		// std::filesystem::copy_file throws if the source is absent or the target already exists,
		// so this setup needs that system font file and a fresh folder.
		std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", this->folder + "/data/ui/fonts/DejaVuSans.ttf");
	}

	// Evaluates a Lua expression and parses its text as a float; std::stof throws when the text
	// does not start with a number, so an error message here fails the test loudly.
	float number(const std::string& expression) const { return std::stof(this->global(expression)); }

	// Entries held by the renderer's five caches.
	static int cachedEntries()
	{
		// Sums all five caches so that a setting which empties only some of them still leaves a
		// nonzero total.
		fenro::Renderer* r = fenro::renderer;
		return r->getTextCache().entryCount() + r->getUnformattedTextCache().entryCount() + r->getLinesCache().entryCount() +
			r->getUnformattedLinesCache().entryCount() + r->getLineCalculationCache().entryCount();
	}
};

TEST_F(LuaFontTest, CreateMeasureAndTheDefaultFont)
{
	// Before any font exists there is no default, and getDefaultFont reports it as an empty
	// string.
	ASSERT_EQ(this->global("font.getDefaultFont()"), "");
	// The empty name means the default font, so with no default the lookup fails and names '' in
	// the error.
	EXPECT_NE(this->run("font.getTextWidth('', 'Hello')").find("Error, font '' not found!"), std::string::npos);
	ASSERT_EQ(this->run("font.create('DejaVuSans.ttf', 'body', 20, 1)"), "");
	EXPECT_EQ(this->global("font.getDefaultFont()"), "body") << "the first font becomes the default";
	// The two trailing arguments 14 and 3 become this font's line height and descender, as the
	// checks below read back.
	ASSERT_EQ(this->run("font.create('DejaVuSans.ttf', 'small', 10, 1, 14, 3)"), "");
	EXPECT_EQ(this->global("font.getDefaultFont()"), "body");
	fenro::Font* small = fenro::renderer->getFont("small");
	ASSERT_NE(small, nullptr);
	EXPECT_EQ(small->getLineHeight(), 14.0f);
	EXPECT_EQ(small->getDescender(), 3.0f);

	// exists takes the name as stored: the default-font name '' is accepted, a ':1.5' scale suffix
	// is not, and letter case must match ('Body' is false).
	EXPECT_EQ(this->global("font.exists('body')"), "true");
	EXPECT_EQ(this->global("font.exists('body:1.5')"), "false");
	EXPECT_EQ(this->global("font.exists('')"), "true");
	EXPECT_EQ(this->global("font.exists('Body')"), "false");

	// The measures are the renderer's, scale suffix included.
	float plain = this->number("font.getTextWidth('body', 'Hello world')");
	EXPECT_GT(plain, 50.0f);
	EXPECT_EQ(plain, fenro::renderer->getTextWidth("body", "Hello world"));
	float scaled = this->number("font.getTextWidth('body:1.5', 'Hello world')");
	EXPECT_EQ(scaled, fenro::renderer->getTextWidth("body:1.5", "Hello world"));
	// The scaled width comes within 3 units of 1.5 times the plain one; a plain width of 100 must
	// give 147 to 153.
	EXPECT_NEAR(scaled, plain * 1.5f, 3.0f);
	// '' measures with the default font, which is still 'body' here.
	EXPECT_EQ(this->number("font.getTextWidth('', 'Hello world')"), plain);
	// A width of 1000 keeps 'Hello world' on one line; a width of 40 forces wrapping, so the
	// height must grow.
	float oneLine = this->number("font.getTextHeight('body', 'Hello world', 1000)");
	EXPECT_EQ(oneLine, fenro::renderer->getTextHeight("body", "Hello world", 1000.0f));
	EXPECT_GT(this->number("font.getTextHeight('body', 'Hello world', 40)"), oneLine) << "wrapped into a narrow width";

	ASSERT_EQ(this->run("font.setDefaultFont('small')"), "");
	EXPECT_EQ(this->global("font.getDefaultFont()"), "small");
	// Setting '' clears the default, and lookups through '' fail again until a new default is set.
	ASSERT_EQ(this->run("font.setDefaultFont('')"), "");
	EXPECT_EQ(this->global("font.getDefaultFont()"), "");
	EXPECT_NE(this->run("font.getTextWidth('', 'x')").find("Error, font '' not found!"), std::string::npos);
	ASSERT_EQ(this->run("font.setDefaultFont('small')"), "");

	// Destroying "" destroys the default font.
	ASSERT_EQ(this->run("font.destroy('')"), "");
	// 'small' was the default, so destroying '' removed it.
	EXPECT_EQ(this->global("font.exists('small')"), "false");
	EXPECT_EQ(this->global("font.getDefaultFont()"), "body") << "the renderer picks the next default";
	ASSERT_EQ(this->run("font.destroy('body')"), "");
	// With both fonts gone nothing answers to '' any more.
	EXPECT_EQ(this->global("font.exists('')"), "false");
	ASSERT_EQ(this->run("font.create('DejaVuSans.ttf', 'again', 12, 2)"), "");
	EXPECT_EQ(this->global("font.getDefaultFont()"), "again") << "a run with no default gets the new font";
}

// A missing font on destroy is only logged outside debug mode; with debug_mode set to "1" the same
// warning, prefixed "WARNING: ", comes back as the run's error text.
TEST_F(LuaFontTest, DestroyingAMissingFontWarns)
{
	{
		kelmtest::LogCapture log;
		EXPECT_EQ(this->run("font.destroy('nope')"), "");
		EXPECT_TRUE(log.contains("Unable to destroy font 'nope', font not found."));
	}
	// Switched on only after the log check, because the first call must run outside debug mode.
	Session::cfg["debug_mode"] = "1";
	EXPECT_NE(this->run("font.destroy('nope')").find("WARNING: Unable to destroy font 'nope', font not found."), std::string::npos);
}

TEST_F(LuaFontTest, ErrorTexts)
{
	ASSERT_EQ(this->run("font.create('DejaVuSans.ttf', 'body', 20, 1)"), "");
	// Each case pairs a call with a part of its expected error; matching a part lets the
	// duplicate-name case check only that 'body' is named.
	const std::pair<const char*, const char*> cases[] = {
		{ "font.create('missing.ttf', 'x', 20, 1)", "Unable to create font resource 'data/ui/fonts/missing.ttf', file not found!" },
		// The existence test matches letter case exactly.
		{ "font.create('dejavusans.ttf', 'x', 20, 1)", "Unable to create font resource 'data/ui/fonts/dejavusans.ttf', file not found!" },
		{ "font.create('DejaVuSans.ttf', 'x')", "bad argument #3 to 'create' (number expected, got no value)" },
		{ "font.create('DejaVuSans.ttf', 'x', 20, 1, 22, 4, 9)", "Error calling create(string, string, number, number, number, number) with 7 arguments, function expects 0 to 6 arguments." },
		{ "font.create('DejaVuSans.ttf', 'body', 20, 1)", "'body'" },
		{ "font.getTextWidth('nope:2', 'x')", "Error, font 'nope:2' not found!" },
		{ "font.getTextHeight('body', 'x')", "Error calling getTextHeight(string, string, number) with 2 arguments, function expects 3 arguments." },
		{ "font.getTextHeight('body', 'x', 'wide')", "Error calling getTextHeight(string, string, number), passed argument 3 as a string, expected number" },
		{ "font.getTextWidth(nil, 'x')", "C++ interface: Unable to convert" },
		{ "font.setDefaultFont('nope')", "nope" },
		{ "font.setShadowOffset(1)", "Error calling setShadowOffset(number, number) with 1 arguments, function expects 2 arguments." },
		{ "font.exists({})", "Error calling exists(string), passed argument 1 as a table, expected string" },
	};
	for (const auto& c : cases)
	{
		std::string error = this->run(c.first);
		EXPECT_NE(error.find(c.second), std::string::npos) << c.first << "\n" << error;
	}
	// Every refused create above must leave 'body' as the only registered font and keep it the
	// default.
	EXPECT_EQ(fenro::renderer->getFonts().size(), 1u) << "refused creations leave nothing registered";
	EXPECT_EQ(this->global("font.getDefaultFont()"), "body");
}

TEST_F(LuaFontTest, SettingsEmptyTheCachesOnlyWhenTheyChange)
{
	// Each case first applies a value that differs from the current one, which must empty all
	// caches, then repeats the current value, which must leave the refilled caches untouched. The
	// order matters: (3, 5) differs from the (3, 4) before it only in y, and nil after true is a
	// change while the false that follows counts as the same value.
	ASSERT_EQ(this->run("font.create('DejaVuSans.ttf', 'body', 20, 1)"), "");
	struct Case
	{
		const char* first;
		const char* same;
	};
	const Case cases[] = {
		{ "font.setBorderOffset(2)", "font.setBorderOffset(2)" },
		{ "font.setShadowOffset(3, 4)", "font.setShadowOffset(3, 4)" },
		{ "font.setShadowOffset(3, 5)", "font.setShadowOffset(3, 5)" },
		{ "font.setUseIdeographWords(true)", "font.setUseIdeographWords(true)" },
		{ "font.setUseIdeographWords(nil)", "font.setUseIdeographWords(false)" },
	};
	for (const Case& c : cases)
	{
		// Refills the caches before each setting; the ASSERT_GT makes sure there is something to
		// empty.
		ASSERT_EQ(this->run("font.getTextWidth('body', 'cached line') font.getTextHeight('body', 'cached line', 30)"), "");
		ASSERT_GT(cachedEntries(), 0);
		ASSERT_EQ(this->run(c.first), "") << c.first;
		EXPECT_EQ(cachedEntries(), 0) << c.first;
		ASSERT_EQ(this->run("font.getTextWidth('body', 'cached line') font.getTextHeight('body', 'cached line', 30)"), "");
		int held = cachedEntries();
		ASSERT_EQ(this->run(c.same), "") << c.same;
		EXPECT_EQ(cachedEntries(), held) << c.same;
	}
	// The final values come from the last change of each setting: border 2, shadow y 5, and
	// ideograph words off after nil and false.
	EXPECT_EQ(fenro::renderer->getBorderOffset(), 2.0f);
	EXPECT_EQ(fenro::renderer->getShadowOffset().y, 5.0f);
	EXPECT_FALSE(fenro::renderer->getUseIdeographWords());
}
