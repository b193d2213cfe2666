// Font registry, default font, name lookups with scales, settings and set-up.

#include <gtest/gtest.h>

#include <fenro/fenro.h>
#include <quarn/exception.h>

#include "LogCapture.h"
#include "TestFont.h"

namespace
{
	// Each TEST_F gets a fresh Renderer, so fonts and the default name never carry over from one
	// test to the next.
	struct RendererTest : public ::testing::Test
	{
		fenro::Renderer renderer;
	};
}

// With nothing registered, the empty name finds no font and the default name stays "".
TEST_F(RendererTest, EmptyNameWithoutDefaultFindsNothing)
{
	EXPECT_EQ(renderer.getFont(""), nullptr);
	EXPECT_FALSE(renderer.hasFont(""));
	EXPECT_EQ(renderer.getDefaultFontName(), "");
}

TEST_F(RendererTest, LookupsSetAndResetTheFontScale)
{
	TestFont* arial = new TestFont("arial");
	renderer.registerFont(arial);
	struct Case
	{
		const char* name;
		fenro::Font* font;
		float scale;
	};
	// The part after the first colon sets the scale, with unreadable text giving 0 and "2:3"
	// giving 2. An empty name before the colon falls back to the default. Lookups hand back the
	// same arial object, so each one rewrites its scale: "arial" after "arial:2" reads 1 again.
	const Case cases[] = {
		{"arial:2", arial, 2.0f},
		{"arial", arial, 1.0f},
		{":2", arial, 2.0f},
		{"", arial, 1.0f},
		{"arial:x", arial, 0.0f},
		{"arial:2:3", arial, 2.0f},
		{"times", nullptr, 0.0f},
		{"times:2", nullptr, 0.0f},
	};
	for (const Case& c : cases)
	{
		fenro::Font* font = renderer.getFont(c.name);
		EXPECT_EQ(font, c.font) << c.name;
		// Null is expected for unknown names, so the scale is read only when a font came back.
		if (font != nullptr)
		{
			EXPECT_FLOAT_EQ(font->getScale(), c.scale) << c.name;
		}
	}
	EXPECT_TRUE(renderer.hasFont("arial"));
	// hasFont matches only the bare registered name, never a name with a scale suffix.
	EXPECT_FALSE(renderer.hasFont("arial:2"));
}

TEST_F(RendererTest, EffectiveMetricsFollowLookupAndBaseScale)
{
	renderer.registerFont(new TestFont("debug", 44.0f, 50.0f, 6.0f, 0.5f));
	// The expected values are the constructor's numbers times 0.5, then times the lookup scale: 44
	// × 0.5 = 22, 44 × 0.5 × 2 = 44, 50 × 0.5 × 2 = 50, 6 × 0.5 = 3.
	EXPECT_FLOAT_EQ(renderer.getFont("debug")->getHeight(), 22.0f);
	EXPECT_FLOAT_EQ(renderer.getFont("debug:2")->getHeight(), 44.0f);
	EXPECT_FLOAT_EQ(renderer.getFont("debug:2")->getLineHeight(), 50.0f);
	EXPECT_FLOAT_EQ(renderer.getFont("debug")->getDescender(), 3.0f);
}

TEST_F(RendererTest, DefaultFontRules)
{
	TestFont* first = new TestFont("first");
	// Registering with false leaves no default, even when it is the only font.
	renderer.registerFont(first, false);
	EXPECT_EQ(renderer.getDefaultFontName(), "");
	TestFont* b = new TestFont("b");
	renderer.registerFont(b, true);
	EXPECT_EQ(renderer.getDefaultFontName(), "b");
	// A registration without the flag does not displace a default that is already set.
	renderer.registerFont(new TestFont("a"));
	EXPECT_EQ(renderer.getDefaultFontName(), "b");
	// Unregistering the default makes the first remaining name the default.
	renderer.unregisterFont(b);
	EXPECT_EQ(renderer.getDefaultFontName(), "a");
	// unregisterFont leaves b alive, so the test deletes it itself.
	delete b;
	renderer.setDefaultFont("first");
	EXPECT_EQ(renderer.getDefaultFontName(), "first");
	// An empty name clears the default instead of throwing.
	renderer.setDefaultFont("");
	EXPECT_EQ(renderer.getDefaultFontName(), "");
}

TEST_F(RendererTest, RegistryErrorsLeaveItUnchanged)
{
	TestFont* font = new TestFont("arial");
	renderer.registerFont(font);
	// duplicate and stranger live on the stack, so a failed call must not leave them in the
	// registry.
	TestFont duplicate("arial");
	EXPECT_THROW(renderer.registerFont(&duplicate), quarn::_resource_already_exists);
	EXPECT_EQ(renderer.getFont("arial"), font);
	TestFont stranger("stranger");
	EXPECT_THROW(renderer.unregisterFont(&stranger), quarn::_resource_not_exists);
	EXPECT_THROW(renderer.destroyFont(nullptr), quarn::exception);
	EXPECT_THROW(renderer.setDefaultFont("nothing"), quarn::_resource_not_exists);
	// The failed setDefaultFont keeps arial, which became the default when it was registered with
	// no default set.
	EXPECT_EQ(renderer.getDefaultFontName(), "arial");
	renderer.destroyFont(font);
	EXPECT_FALSE(renderer.hasFont("arial"));
	// Once the default font is destroyed, "" finds nothing again.
	EXPECT_EQ(renderer.getFont(""), nullptr);
}

TEST_F(RendererTest, SettingsEmptyTheCachesOnlyWhenTheyChange)
{
	renderer.registerFont(new TestFont("arial"));
	auto fill = [this]() { renderer.makeRenderLines("arial", "abc", fenro::Horizontal::LEFT, fenro::Vertical::TOP,
		tovan::Color(), vekta::Rectangle(0, 0, 100, 100)); };
	struct Case
	{
		const char* what;
		std::function<void()> change;
		bool clears;
	};
	// Each "same" case repeats the renderer's current value, from its start or from the case
	// before, and must keep the cache. Each "new" case changes the value and must empty it.
	const Case cases[] = {
		{"same border offset", [this]() { renderer.setBorderOffset(1.0f); }, false},
		{"new border offset", [this]() { renderer.setBorderOffset(2.0f); }, true},
		{"same shadow offset", [this]() { renderer.setShadowOffset(vekta::Vector2(1, 1)); }, false},
		{"new shadow offset", [this]() { renderer.setShadowOffset(vekta::Vector2(1, 2)); }, true},
		{"same ideograph words", [this]() { renderer.setUseIdeographWords(false); }, false},
		{"new ideograph words", [this]() { renderer.setUseIdeographWords(true); }, true},
		{"same default font", [this]() { renderer.setDefaultFont("arial"); }, false},
		{"empty default font", [this]() { renderer.setDefaultFont(""); }, true},
	};
	for (const Case& c : cases)
	{
		// Filling with identical arguments reuses the cached entry, so the size is 1 whether or
		// not the last case cleared it.
		fill();
		ASSERT_EQ(renderer.getLinesCache().size(), 1) << c.what;
		c.change();
		EXPECT_EQ(renderer.getLinesCache().size(), c.clears ? 0 : 1) << c.what;
	}
}

TEST(RendererColorNames, TableHoldsTheFortyOneNames)
{
	fenro::Renderer renderer;
	qmap<qstr, qstr> colors = renderer.getColors();
	EXPECT_EQ(colors.size(), 41u);
	EXPECT_EQ(colors["orange"], "FF7F00FF");
	EXPECT_EQ(colors["dark_aqua"], "003F7FFF");
	EXPECT_EQ(colors["light_neon"], "BFFF7FFF");
	// Lookups are case-sensitive, so a capitalised key is absent.
	EXPECT_FALSE(colors.hasKey("Red"));
}

TEST(RendererLibrary, InitAndDestroyWriteOneLineEach)
{
	kelmtest::LogCapture log;
	fenro::init();
	ASSERT_NE(fenro::renderer, nullptr);
	fenro::destroy();
	// The second destroy finds no renderer and writes no second line, so both log counts stay 1.
	fenro::destroy();
	EXPECT_EQ(fenro::renderer, nullptr);
	EXPECT_EQ(log.count("Initializing Fenro."), 1);
	EXPECT_EQ(log.count("Destroying Fenro."), 1);
}
