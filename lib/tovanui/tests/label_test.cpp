// Labels and the label base: the property table with its words, effects and warnings, texts
// and text keys with their events and the language, and what a label draws.

#include "widget_test_support.h"

using namespace tovanui;
using tovan::Color;

namespace
{
	// The title label gets its text only through the "greeting" key, so its text shows whether key
	// lookup worked.
	const char* const labels =
		"<Object type='Container' name='root' x='0' y='0' w='400' h='300'>"
		" <Object type='Label' name='title' x='10' y='10' w='200' h='40' text_key='greeting'/>"
		"</Object>";

	// Each key is followed by its text between braces on separate lines: greeting gives Hello and
	// farewell gives Goodbye.
	const char* const texts = "greeting\n{\nHello\n}\nfarewell\n{\nGoodbye\n}\n";

	// `accepted` is what `setProperty` returns and `readBack` what `getProperty` gives afterwards.
	// `warning` is the exact log line expected, and null means no line containing "WARNING" may
	// appear at all.
	struct PropertyCase
	{
		const char* name;
		const char* value;
		bool accepted;
		const char* readBack;
		const char* warning;
	};
}

class LabelTest : public WidgetTest
{
};

TEST_F(LabelTest, FreshLabelReadsItsDefaults)
{
	// Built alone, with no dataset, so every value below is the label's own default.
	Label label("title");
	// The default text is built from the name. An unknown property such as "nothing" reads back as
	// an empty string.
	const std::vector<std::pair<const char*, const char*>> defaults = {
		{ "font", "" }, { "text", "Label: title" }, { "text_key", "" }, { "horz_formatting", "center_wrapped" },
		{ "vert_formatting", "center" }, { "text_color", "FFFFFFFF" }, { "effect", "none" },
		{ "text_offset", "0.000000,0.000000" }, { "text_offset_x", "0.000000" }, { "background_color", "00000000" },
		{ "background_border", "1" }, { "name", "title" }, { "nothing", "" },
	};
	for (const auto& entry : defaults)
	{
		EXPECT_EQ(label.getProperty(entry.first), entry.second) << entry.first;
	}
	EXPECT_EQ(label.getDebugColor(), Color(0, 127, 255, 32));
	EXPECT_TRUE(label.isTextFormatting());
	qarray<PropertyDescription> descriptions = label.getPropertyDescriptions();
	size_t objectCount = Object("o").getPropertyDescriptions().size();
	// Label adds 12 descriptions after all of Object's. Index -1 reaches the last one,
	// `background_border`, which is typed BOOL.
	ASSERT_EQ(descriptions.size(), objectCount + 12);
	EXPECT_EQ(descriptions[objectCount].getName(), "font");
	EXPECT_EQ(descriptions[-1].getName(), "background_border");
	EXPECT_EQ(descriptions[-1].getType(), PropertyDescription::BOOL);
}

TEST_F(LabelTest, PropertiesWordsAndWarnings)
{
	// The cases run in order on one label, so a refused value reads back what the case before
	// left. "middle" keeps "justified", and "Top" is refused because only lowercase words pass.
	// Colours gain an FF alpha and are uppercased. A bad colour modifier keeps the effect word
	// without a colour, an unknown effect or an empty value reads "none", and an unknown property
	// returns false without any warning.
	const std::vector<PropertyCase> cases = {
		{ "font", "title:1.5", true, "title:1.5", nullptr },
		{ "horz_formatting", "left", true, "left", nullptr },
		{ "horz_formatting", "right_wrapped", true, "right_wrapped", nullptr },
		{ "horz_formatting", "justified", true, "justified", nullptr },
		{ "horz_formatting", "middle", false, "justified", "WARNING: 'horz_formatting=' does not support value 'middle'." },
		{ "vert_formatting", "bottom", true, "bottom", nullptr },
		{ "vert_formatting", "Top", false, "bottom", "WARNING: 'vert_formatting=' does not support value 'Top'." },
		{ "text_color", "FF000080", true, "FF000080", nullptr },
		{ "text_color", "0x00ff00", true, "00FF00FF", nullptr },
		{ "effect", "shadow:FF000080", true, "shadow:FF000080", nullptr },
		{ "effect", "border:00ff00", true, "border:00FF00FF", nullptr },
		{ "effect", "border:FFF", false, "border", "WARNING: 'effect=' is using invalid color modifier 'FFF'." },
		{ "effect", "shadow:GG0000", false, "shadow", "WARNING: 'effect=' is using invalid color modifier 'GG0000'." },
		{ "effect", "glow:FF0000", false, "none", "WARNING: 'effect=' does not support value 'glow'." },
		{ "effect", "", true, "none", nullptr },
		{ "effect", "::border", true, "border", nullptr },
		{ "text_offset", "1.5,-2", true, "1.500000,-2.000000", nullptr },
		{ "text_offset_x", "3", true, "3.000000", nullptr },
		{ "text_offset_y", "x", true, "0.000000", nullptr },
		{ "background_color", "0000FF80", true, "0000FF80", nullptr },
		{ "background_border", "false", true, "0", nullptr },
		{ "unknown", "1", false, "", nullptr },
	};
	Label label("title");
	for (const PropertyCase& test : cases)
	{
		SCOPED_TRACE(std::string(test.name) + "=" + test.value);
		LogListener log;
		EXPECT_EQ(label.setProperty(test.name, test.value), test.accepted);
		EXPECT_EQ(label.getProperty(test.name), test.readBack);
		// When no warning is expected, any line containing "WARNING" counts, and the count must be
		// zero.
		EXPECT_EQ(log.count(test.warning != nullptr ? test.warning : "WARNING"), test.warning != nullptr ? 1 : 0);
	}
	// Malformed colour and vector text raise and keep the field.
	EXPECT_THROW(label.setProperty("text_color", "red"), quarn::exception);
	EXPECT_EQ(label.getProperty("text_color"), "00FF00FF");
	// The offset traced through the cases: "1.5,-2", then x=3 gives 3,-2, then the unparsable "x"
	// sets y to 0, giving 3,0. The one-component "1" throws and leaves that value.
	EXPECT_THROW(label.setProperty("text_offset", "1"), quarn::exception);
	EXPECT_EQ(label.getProperty("text_offset"), "3.000000,0.000000");
	// The object's own properties still work.
	EXPECT_TRUE(label.setProperty("alpha", "128"));
	EXPECT_EQ(label.getAlpha(), 128);
}

TEST_F(LabelTest, TextsKeysAndLanguage)
{
	// Loads the dataset and writes the texts file that the "greeting" key resolves against.
	this->load(labels, texts);
	Label* title = this->object<Label>("title");
	EXPECT_EQ(title->getText(), "Hello");
	EXPECT_EQ(title->getTextKey(), "greeting");
	// From here on, the title's events are journaled and `events()` drains them.
	this->listen(title);
	// The same key re-reads the text without "TextKeyChanged"; try-set refuses it.
	title->setTextKey("greeting");
	EXPECT_FALSE(title->trySetTextKey("greeting"));
	EXPECT_TRUE(this->events().empty());
	EXPECT_TRUE(title->trySetTextKey("farewell"));
	EXPECT_EQ(title->getText(), "Goodbye");
	// `TextChanged` is raised before `TextKeyChanged`.
	EXPECT_EQ(this->events(), std::vector<std::string>({ "title:TextChanged", "title:TextKeyChanged" }));
	// A new language with another text for the key: the text follows, the key stays.
	std::ofstream(this->path("ui/texts/texts.txt")) << "farewell\n{\nAu revoir\n}\n";
	this->ui->reloadTexts();
	title->notifyEvent(Event::LocalizationChanged, nullptr);
	EXPECT_EQ(title->getText(), "Au revoir");
	EXPECT_EQ(title->getTextKey(), "farewell");
	EXPECT_EQ(this->events(), std::vector<std::string>({ "title:TextChanged" }));
	// A plain text forgets the key; the same text again only forgets it.
	title->setTextKey("farewell");
	title->setText("Au revoir");
	EXPECT_EQ(title->getTextKey(), "");
	EXPECT_TRUE(this->events().empty());
	// With the key gone, a language change leaves the plain text alone.
	title->notifyEvent(Event::LocalizationChanged, nullptr);
	EXPECT_EQ(title->getText(), "Au revoir");
	EXPECT_TRUE(title->setProperty("text", "Bye"));
	EXPECT_EQ(this->events(), std::vector<std::string>({ "title:TextChanged" }));
}

TEST_F(LabelTest, KeyBeforeTheDatasetWaitsForRegistration)
{
	this->load(labels, texts);
	// Created outside the dataset, so the key cannot be resolved yet.
	Label* late = new Label("late");
	this->listen(late);
	// No dataset yet: the key is kept, the text stays.
	EXPECT_TRUE(late->setProperty("text_key", "farewell"));
	EXPECT_EQ(late->getText(), "Label: late");
	EXPECT_EQ(late->getTextKey(), "farewell");
	late->notifyEvent(Event::LocalizationChanged, nullptr);
	EXPECT_EQ(late->getText(), "Label: late");
	// Registering the label under the loaded root resolves the kept key at once.
	this->object<Object>("root")->registerChild(late);
	EXPECT_EQ(late->getText(), "Goodbye");
	EXPECT_EQ(late->getTextKey(), "farewell");
}

TEST_F(LabelTest, DrawsBackgroundBorderAndText)
{
	this->load(labels, texts);
	Label* title = this->object<Label>("title");
	// The object colour FF8040C0 tints the text, whose `text_color` is still the default white,
	// and gives the border its RGB.
	title->setProperty("color", "FF8040C0");
	vekta::Rectangle rect = title->getDrawRect();
	// `rects` is how many rectangle draws are expected: none when the background alpha is 0, one
	// fill, or a fill followed by a border. Disabling halves both alphas, 128 to 64 and 192 to 96.
	const struct
	{
		const char* title;
		const char* background;
		bool border;
		bool enabled;
		size_t rects;
		Color fill;
		Color text;
	} cases[] = {
		{ "transparent background: text only", "0000FF00", true, true, 0, Color(), Color(255, 128, 64, 192) },
		{ "background and border", "0000FF80", true, true, 2, Color(0, 0, 255, 128), Color(255, 128, 64, 192) },
		{ "background, no border", "0000FF80", false, true, 1, Color(0, 0, 255, 128), Color(255, 128, 64, 192) },
		{ "disabled: half alpha", "0000FF80", true, false, 2, Color(0, 0, 255, 64), Color(255, 128, 64, 96) },
	};
	for (const auto& test : cases)
	{
		SCOPED_TRACE(test.title);
		title->setProperty("background_color", test.background);
		title->setProperty("background_border", test.border ? "1" : "0");
		title->setEnabled(test.enabled);
		// The text cache is cleared so each draw records its text afresh for `drewText`.
		fenro::renderer->clearCache();
		this->rendering()->rects.clear();
		title->draw();
		const std::vector<RectDraw>& rects = this->rendering()->rects;
		ASSERT_EQ(rects.size(), test.rects);
		if (test.rects > 0)
		{
			EXPECT_EQ(rects[0].operation, tovan::TRIANGLE_STRIP);
			EXPECT_EQ(rects[0].color, test.fill);
			EXPECT_EQ(rects[0].vertices[0].x, rect.x);
			EXPECT_EQ(rects[0].vertices[0].y, rect.y);
		}
		if (test.rects > 1)
		{
			EXPECT_EQ(rects[1].operation, tovan::LINE_STRIP);
			// The border takes the object colour's RGB with the fill's alpha.
			EXPECT_EQ(rects[1].color, Color(255, 128, 64, test.fill.a));
		}
		EXPECT_TRUE(this->drewText("Hello", "", rect, fenro::Horizontal::CENTER_WRAPPED, fenro::Vertical::CENTER, test.text));
	}
}

TEST_F(LabelTest, TextMarkupForEffectsAndPlainText)
{
	this->load(labels, texts);
	Label* title = this->object<Label>("title");
	vekta::Rectangle rect = title->getDrawRect();
	// The text colour 80FF0080 is expected as 128,255,0,128, because the object colour is left at
	// its default here.
	title->setProperty("text_color", "80FF0080");
	title->setProperty("font", "big:2");
	title->setProperty("horz_formatting", "left");
	title->setProperty("vert_formatting", "top");
	// The offset 4,-3 is expected in the recorded draw as -4,3.
	title->setProperty("text_offset", "4,-3");
	// With formatting off, the text is prefixed by "[-]". An effect adds "[s]" or "[b]" ahead of
	// it, with its colour written out with the alpha included.
	const struct { const char* effect; bool formatting; const char* drawn; } cases[] = {
		{ "none", true, "Hello" },
		{ "none", false, "[-]Hello" },
		{ "shadow", true, "[s]Hello" },
		{ "border:FF0000", false, "[b:FF0000FF][-]Hello" },
		{ "shadow:00000080", true, "[s:00000080]Hello" },
	};
	for (const auto& test : cases)
	{
		SCOPED_TRACE(test.drawn);
		title->setProperty("effect", test.effect);
		title->setTextFormatting(test.formatting);
		fenro::renderer->clearCache();
		title->draw();
		EXPECT_TRUE(this->drewText(test.drawn, "big:2", rect, fenro::Horizontal::LEFT, fenro::Vertical::TOP, Color(128, 255, 0, 128),
			vekta::Vector2(-4.0f, 3.0f)));
	}
	// No text, nothing drawn.
	title->setText("");
	fenro::renderer->clearCache();
	title->draw();
	// An empty text leaves nothing in the text cache.
	EXPECT_EQ(fenro::renderer->getTextCache().size(), 0);
}
