// Edit boxes: key sequences with their text, caret and selection (Latin, accented and CJK
// text, password, filters, limits, lines), caret placement by mouse on a font of known
// metrics, scrolling, properties, events, and what a box draws.

#include <sstream>

#include <fenro/Font.h>

#include "widget_test_support.h"

using namespace tovanui;
using tovan::Color;

namespace
{
	// Every printable ASCII character advances 10 pixels, a space 5, the accented letters 10
	// and the ideographs 20; height 20, line height 24, descender 4.
	class MetricFont : public fenro::Font
	{
	public:
		// Every advance here is a whole number of pixels, so the caret positions, rectangles and
		// click points in the tests below can be worked out by hand.
		MetricFont() : fenro::Font("metric")
		{
			this->height = 20.0f;
			this->lineHeight = 24.0f;
			this->descender = 4.0f;
			this->baseScale = 1.0f;
			// Codes 33 to 126 cover printable ASCII; the space, 32, is outside that range and gets
			// its own narrower advance below.
			for (unsigned int code = 33; code < 127; ++code)
			{
				this->define(code, 10.0f);
			}
			this->define(' ', 5.0f);
			for (unsigned int code : { 0xE9u, 0xFCu })
			{
				this->define(code, 10.0f);
			}
			// These are the ideographs that the test texts type and show.
			for (unsigned int code : { 0x4E00u, 0x6587u, 0x5B57u })
			{
				this->define(code, 20.0f);
			}
			// Control characters with glyphs: only the control rule keeps them out of the text.
			for (unsigned int code : { 1u, 9u, 13u, 0x1Bu, 0x7Fu, 0x85u })
			{
				this->define(code, 10.0f);
			}
		}

	private:
		// The glyph rectangle is as wide as the advance and 20 high, which matches the font
		// height.
		void define(unsigned int code, float advance)
		{
			fenro::CharacterDefinition definition;
			definition.rect = vekta::Rectangle(0.0f, 0.0f, advance, 20.0f);
			definition.advance = advance;
			this->_setCharacter(code, definition, -1);
		}
	};

	// Also records coloured line draws (the caret).
	class CaretRenderSystem : public WidgetRenderSystem
	{
	public:
		// One coloured draw call: its operation and a copy of its vertices, copied because the
		// pointer passed to render is only read during the call.
		struct Line
		{
			tovan::RenderOperation operation;
			std::vector<tovan::ColoredVertex> vertices;
		};
		std::vector<Line> lines;

		using WidgetRenderSystem::render;
		void render(tovan::RenderOperation operation, tovan::ColoredVertex* v, int n) override
		{
			this->lines.push_back(Line{ operation, std::vector<tovan::ColoredVertex>(v, v + n) });
		}
	};

	// Root sits at the origin with centre 0, so a child's x and y are also screen positions.
	// "edit" and "lines" allow selection, "narrow" does not, "other" keeps the default vertical
	// formatting, and "given" takes its text and caret from the dataset.
	const char* const boxes =
		"<Object type='Container' name='root' x='0' y='0' w='400' h='300' center='0,0'>"
		" <Object type='EditBox' name='edit' x='10' y='10' w='200' h='30' center='0,0' font='metric'"
		"  vert_formatting='top' selectable='1'/>"
		" <Object type='EditBox' name='lines' x='10' y='50' w='200' h='60' center='0,0' font='metric'"
		"  vert_formatting='top' selectable='1' multi_line='1'/>"
		" <Object type='EditBox' name='narrow' x='10' y='120' w='100' h='30' center='0,0' font='metric'"
		"  vert_formatting='top'/>"
		" <Object type='EditBox' name='other' x='10' y='160' w='100' h='30' center='0,0' font='metric'/>"
		" <Object type='EditBox' name='given' x='10' y='200' w='200' h='30' center='0,0' font='metric'"
		"  vert_formatting='top' text='hello' caret_index='3'/>"
		"</Object>";

	// The texts give the key "hint" the text "Type here", which the placeholder tests expect.
	const char* const texts = "hint\n{\nType here\n}\n";

	// The selection runs from the caret to caret + selection, so its sign tells which side of the
	// caret it lies on. For example, caret 5 with selection -5 covers characters 0 to 5.
	struct KeyCase
	{
		const char* title;
		const char* box;
		const char* properties;
		const char* text;
		int caret;
		const char* steps;
		const char* expectedText;
		int expectedCaret;
		int expectedSelection;
	};
}

class EditBoxTest : public WidgetTest
{
protected:
	// The base fixture builds its render system through this hook; caretRendering's cast relies on
	// the object coming from here.
	imagetest::RecordingRenderSystem* createSystem() override { return new CaretRenderSystem(); }
	CaretRenderSystem* caretRendering() { return static_cast<CaretRenderSystem*>(this->system); }

	void SetUp() override
	{
		WidgetTest::SetUp();
		// The font must be registered before load, because the dataset's boxes name it.
		fenro::renderer->registerFont(new MetricFont());
		this->load(boxes, texts);
	}

	EditBox* box(const qstr& name) { return this->object<EditBox>(name); }

	// Runs the steps on the box: "'text'" types each code point; a word presses a key
	// ("Shift", "/Shift" releases it).
	void run(EditBox* box, const std::string& steps)
	{
		// Each word maps to the key code the box's key handlers receive, for example 8 for
		// backspace and 13 for Enter.
		const std::vector<std::pair<std::string, tovan::Key>> keys = {
			{ "Bksp", 8 }, { "Enter", 13 }, { "Shift", 16 }, { "Ctrl", 17 }, { "End", 35 }, { "Home", 36 },
			{ "Left", 37 }, { "Up", 38 }, { "Right", 39 }, { "Down", 40 }, { "Del", 46 }, { "A", 65 },
		};
		std::istringstream stream(steps);
		std::string token;
		while (stream >> token)
		{
			// A quoted token is split into code points, so a multi-byte UTF-8 character reaches
			// onChar once. Tokens end at whitespace, so quoted text cannot hold a space.
			if (token[0] == '\'')
			{
				for (unsigned int code : qstr(token.substr(1, token.size() - 2)).uStr())
				{
					EXPECT_FALSE(box->onChar(code));
				}
				continue;
			}
			bool release = (token[0] == '/');
			std::string name = (release ? token.substr(1) : token);
			bool known = false;
			for (const auto& key : keys)
			{
				if (key.first == name)
				{
					EXPECT_FALSE(release ? box->onKeyUp(key.second) : box->onKeyDown(key.second));
					known = true;
				}
			}
			// An unknown word fails the test instead of being skipped, so a mistyped step cannot
			// pass unnoticed.
			ASSERT_TRUE(known) << token;
		}
	}

	// Sets "name=value;name=value" on the box.
	static void configure(EditBox* box, const std::string& properties)
	{
		std::istringstream stream(properties);
		std::string pair;
		// An empty string yields no pairs, which leaves the box as the caller reset it.
		while (std::getline(stream, pair, ';'))
		{
			size_t equals = pair.find('=');
			ASSERT_NE(equals, std::string::npos);
			EXPECT_TRUE(box->setProperty(pair.substr(0, equals), pair.substr(equals + 1)));
		}
	}
};

TEST_F(EditBoxTest, KeySequences)
{
	// Traces: "selection keeps its far end" moves the caret from 5 to 3 (selection 2, far end 5),
	// then to 6, giving 5 - 6 = -1. "line down to a shorter line" moves from caret 5 to the end of
	// "ab", 7 + 2 = 9. "ctrl+backspace" on "one two  " removes the trailing spaces and "two". A
	// typed 'a' while Ctrl is held leaves the text unchanged.
	const KeyCase cases[] = {
		{ "typing", "edit", "", "", 0, "'hello'", "hello", 5, 0 },
		{ "typing in the middle", "edit", "", "heo", 2, "'ll'", "hello", 4, 0 },
		{ "accented letters", "edit", "", "café", 4, "Left Left 'ü'", "caüfé", 3, 0 },
		{ "accented backspace and delete", "edit", "", "éüé", 1, "Bksp Del", "é", 0, 0 },
		{ "ideographs", "edit", "", "文字", 2, "Left '一'", "文一字", 2, 0 },
		{ "ideograph selection", "edit", "", "文字abc", 5, "Shift Left Left Left /Shift Bksp", "文字", 2, 0 },
		{ "shift extends, a plain move clears", "edit", "", "hello world", 5, "Shift Left Left Left /Shift", "hello world", 2, 3 },
		{ "left after a selection", "edit", "", "hello world", 5, "Shift Left Left Left /Shift Left", "hello world", 1, 0 },
		{ "selection keeps its far end", "edit", "", "hello world", 5, "Shift Left Left Right Right Right /Shift", "hello world", 6, -1 },
		{ "typing replaces the selection", "edit", "", "hello", 1, "Shift Right Right /Shift 'a'", "halo", 2, 0 },
		{ "delete removes the selection", "edit", "", "hello", 4, "Shift Left Left /Shift Del", "heo", 2, 0 },
		{ "ctrl+a selects all", "edit", "", "hello", 1, "Ctrl A 'a' /Ctrl", "hello", 5, -5 },
		{ "ctrl+a without selection", "narrow", "", "hello", 1, "Ctrl A /Ctrl", "hello", 5, 0 },
		{ "shift does not select in a plain box", "narrow", "", "hello", 5, "Shift Left Left /Shift", "hello", 3, 0 },
		{ "ctrl+backspace", "edit", "", "one two  ", 9, "Ctrl Bksp /Ctrl", "one ", 4, 0 },
		{ "ctrl+delete", "edit", "", "one two three", 4, "Ctrl Del /Ctrl", "one three", 4, 0 },
		{ "ctrl+left", "edit", "", "one two  three", 14, "Ctrl Left Left /Ctrl", "one two  three", 4, 0 },
		{ "ctrl+right", "edit", "", "one two  three", 0, "Ctrl Right Right /Ctrl", "one two  three", 9, 0 },
		{ "ctrl+right stops at a line break", "lines", "", "one\ntwo", 0, "Ctrl Right /Ctrl", "one\ntwo", 3, 0 },
		{ "ctrl+right steps over a line break", "lines", "", "one\ntwo", 3, "Ctrl Right /Ctrl", "one\ntwo", 4, 0 },
		{ "ctrl+left steps over a line break", "lines", "", "one\ntwo", 4, "Ctrl Left /Ctrl", "one\ntwo", 3, 0 },
		{ "home and end", "edit", "", "hello", 2, "End 'x' Home 'y'", "yhellox", 1, 0 },
		{ "up and down on one line", "edit", "", "hello", 2, "Up 'a' Down 'b'", "ahellob", 7, 0 },
		{ "enter on one line", "edit", "", "ab", 1, "Enter", "ab", 1, 0 },
		{ "enter on several lines", "lines", "", "ab", 1, "Enter", "a\nb", 2, 0 },
		{ "line up", "lines", "", "abc\ndef", 5, "Up", "abc\ndef", 1, 0 },
		{ "line down", "lines", "", "abc\ndef", 2, "Down", "abc\ndef", 6, 0 },
		{ "line down to a shorter line", "lines", "", "abcdef\nab", 5, "Down", "abcdef\nab", 9, 0 },
		{ "shift+up selects", "lines", "", "abc\ndef", 5, "Shift Up /Shift", "abc\ndef", 1, 4 },
		{ "filter", "edit", "filter=0123456789", "", 0, "'1a2é3'", "123", 3, 0 },
		{ "length limit", "edit", "max_length=3", "", 0, "'abcdef'", "abc", 3, 0 },
		{ "password", "edit", "password_char=*", "", 0, "'abcd' Bksp", "abc", 3, 0 },
		{ "control characters", "edit", "", "ab", 1, "'\x01\x1b\x7f\xc2\x85'", "ab", 1, 0 },
		{ "missing glyph", "edit", "", "", 0, "'a\xe4\xb8\x89'", "a", 1, 0 },
	};
	for (const KeyCase& test : cases)
	{
		SCOPED_TRACE(test.title);
		EditBox* box = this->box(test.box);
		// The boxes are shared by all cases, so the filter, limit and password character are reset
		// before each case sets its own.
		box->setProperty("filter", "");
		box->setProperty("max_length", "0");
		box->setProperty("password_char", "");
		configure(box, test.properties);
		box->setText(test.text);
		box->setCaretIndex(test.caret);
		// Keys only act on the focused box, so each case focuses the box it drives.
		this->ui->focus(box);
		box->update(0.0f);
		this->run(box, test.steps);
		EXPECT_EQ(box->getText(), test.expectedText);
		EXPECT_EQ(box->getCaretIndex(), test.expectedCaret);
		EXPECT_EQ(box->getSelectionCount(), test.expectedSelection);
	}
}

TEST_F(EditBoxTest, KeysNeedTheFocusAndFireTheirEvents)
{
	EditBox* edit = this->box("edit");
	EditBox* lines = this->box("lines");
	this->listen(edit);
	// Each box gets a SubmitEditText journal event, so Enter on either box shows up in the
	// journal.
	edit->registerEvent("SubmitEditText", new JournalEvent("SubmitEditText"));
	lines->registerEvent("SubmitEditText", new JournalEvent("SubmitEditText"));
	edit->setText("ab");
	EXPECT_EQ(this->events(), std::vector<std::string>({ "edit:TextChanged" }));
	// Not focused: keys and characters do nothing.
	this->ui->focus(lines);
	edit->onChar('x');
	edit->onKeyDown(8);
	EXPECT_EQ(edit->getText(), "ab");
	// Typing and deleting fire nothing; Enter submits.
	this->ui->focus(edit);
	// Reading the journal here empties it, so the next check sees only what the steps fire.
	this->events();
	// "ab", End, "cd", backspace gives "abc"; on the single-line box Enter adds no line break, and
	// the carriage return and tab characters add nothing either.
	this->run(edit, "End 'cd' Bksp Enter");
	edit->onChar('\r');
	edit->onChar('\t');
	EXPECT_EQ(edit->getText(), "abc");
	EXPECT_EQ(this->events(), std::vector<std::string>({ "edit:SubmitEditText key 13" }));
	this->ui->focus(lines);
	this->events();
	this->run(lines, "Enter");
	EXPECT_EQ(lines->getText(), "\n");
	EXPECT_EQ(this->events(), std::vector<std::string>({ "lines:SubmitEditText key 13" }));
	// A text through the property fires once.
	EXPECT_TRUE(edit->setProperty("text", "new"));
	// The same text a second time changes nothing, so only one TextChanged is fired.
	EXPECT_TRUE(edit->setProperty("text", "new"));
	EXPECT_EQ(this->events(), std::vector<std::string>({ "edit:TextChanged" }));
}

TEST_F(EditBoxTest, PropertiesAndTextRules)
{
	EditBox fresh("fresh");
	const std::vector<std::pair<const char*, const char*>> defaults = {
		{ "text", "" }, { "horz_formatting", "left" }, { "background_color", "000000FF" }, { "max_length", "0" },
		{ "password_char", "" }, { "empty_text_color", "FFFFFFFF" }, { "caret_index", "0" }, { "selectable", "0" },
		{ "multi_line", "0" }, { "caret_offset", "0.000000,0.000000" }, { "selection_color", "7F7F7FFF" },
		{ "space_hack", "" }, { "selection_count", "0" },
	};
	for (const auto& entry : defaults)
	{
		EXPECT_EQ(fresh.getProperty(entry.first), entry.second) << entry.first;
	}
	EXPECT_FALSE(fresh.isTextFormatting());
	qarray<PropertyDescription> table = fresh.getPropertyDescriptions();
	// The edit box adds 15 descriptions to those of a label; the negative indices count from the
	// end of the table.
	EXPECT_EQ(table.size(), Label("l").getPropertyDescriptions().size() + 15);
	EXPECT_EQ(table[-1].getName(), "space_hack");
	EXPECT_EQ(table[-14].getType(), PropertyDescription::CHAR);

	// The filter keeps its characters and line breaks; setting it filters the text at once.
	EditBox* edit = this->box("edit");
	edit->setProperty("filter", "0123456789");
	edit->setText("12a3\n4");
	// The filter lets line breaks through as well as its own characters.
	EXPECT_EQ(edit->getText(), "123\n4");
	edit->setProperty("filter", "");
	edit->setText("12a3");
	edit->setProperty("filter", "0123456789");
	EXPECT_EQ(edit->getText(), "123");
	edit->setProperty("filter", "");
	// A limit cuts at once (in characters) and without an event.
	this->listen(edit);
	edit->setText("文字abcdef");
	this->events();
	edit->setCaretIndex(8);
	// The limit counts characters, not bytes: "文字abcdef" keeps its first three characters, and the
	// caret at 8 is pulled back to 3.
	EXPECT_TRUE(edit->setProperty("max_length", "3"));
	EXPECT_EQ(edit->getText(), "文字a");
	EXPECT_EQ(edit->getCaretIndex(), 3);
	EXPECT_TRUE(this->events().empty());
	edit->setProperty("max_length", "0");
	// Password: the property reads the real text.
	edit->setProperty("password_char", "*x");
	edit->setText("abcd");
	EXPECT_EQ(edit->getProperty("text"), "abcd");
	// Only the first character of the value is kept as the password character.
	EXPECT_EQ(edit->getProperty("password_char"), "*");
	// Caret and selection clamps; the old caret name warns.
	const struct { const char* name; const char* value; const char* caret; const char* selection; const char* warning; } clamps[] = {
		{ "caret_index", "9", "4", "0", nullptr },
		{ "selection_count", "-9", "4", "-4", nullptr },
		{ "caret_index", "-3", "0", "0", nullptr },
		{ "selection_count", "9", "0", "4", nullptr },
		{ "cursor_index", "2", "2", "2", "WARNING: 'cursor_index=' is deprecated. Use 'caret_index=' instead." },
	};
	for (const auto& test : clamps)
	{
		SCOPED_TRACE(std::string(test.name) + "=" + test.value);
		LogListener log;
		EXPECT_TRUE(edit->setProperty(test.name, test.value));
		EXPECT_EQ(edit->getProperty("caret_index"), test.caret);
		EXPECT_EQ(edit->getProperty("selection_count"), test.selection);
		EXPECT_EQ(log.count("WARNING"), test.warning != nullptr ? 1 : 0);
		if (test.warning != nullptr)
		{
			EXPECT_EQ(log.count(test.warning), 1);
		}
	}
	{
		LogListener log;
		// Reading through the old name warns as well, with the "=" left out of the message.
		EXPECT_EQ(edit->getProperty("cursor_index"), "2");
		EXPECT_EQ(log.count("WARNING: 'cursor_index' is deprecated. Use 'caret_index' instead."), 1);
	}
	// A box that is not selectable holds no selection.
	EditBox* narrow = this->box("narrow");
	narrow->setText("abc");
	narrow->setSelectionCount(2);
	EXPECT_EQ(narrow->getSelectionCount(), 0);
}

TEST_F(EditBoxTest, PlaceholderKeyBeforeAndAfterTheDataset)
{
	EditBox* late = new EditBox("late");
	// No dataset yet: the key waits.
	EXPECT_TRUE(late->setProperty("empty_text_key", "hint"));
	EXPECT_EQ(late->getEmptyText(), "");
	this->object<Object>("root")->registerChild(late);
	// Once the box is registered under the loaded tree, the waiting key is looked up and its text
	// appears.
	EXPECT_EQ(late->getEmptyText(), "Type here");
	EXPECT_TRUE(late->setProperty("empty_text", "Name"));
	// A literal placeholder drops the key, and a clone keeps the literal text.
	EXPECT_EQ(late->getProperty("empty_text_key"), "");
	EditBox* copy = late->clone();
	EXPECT_EQ(copy->getEmptyText(), "Name");
	delete copy;
}

TEST_F(EditBoxTest, MousePlacesTheCaret)
{
	EditBox* edit = this->box("edit");
	EditBox* lines = this->box("lines");
	// Box-local x: each Latin character is 10 wide, each ideograph 20, a space 5.
	const struct { EditBox* box; const char* text; float x; float y; int caret; } cases[] = {
		{ edit, "abc", 22.0f, 10.0f, 2 },
		{ edit, "abc", 27.0f, 10.0f, 3 },
		{ edit, "abc", 4.0f, 10.0f, 0 },
		{ edit, "abc", 150.0f, 10.0f, 3 },
		{ edit, "ab cd", 23.0f, 10.0f, 3 },
		{ edit, "éüé", 16.0f, 10.0f, 2 },
		{ edit, "文字a", 12.0f, 10.0f, 1 },
		{ edit, "文字a", 38.0f, 10.0f, 2 },
		{ edit, "文字a", 46.0f, 10.0f, 3 },
		{ lines, "abc\ndef", 12.0f, 30.0f, 5 },
		{ lines, "abc\ndef", 90.0f, 5.0f, 3 },
		{ lines, "abc\ndef", 90.0f, 50.0f, 7 },
		{ lines, "abc\n\ndef", 30.0f, 30.0f, 4 },
	};
	for (const auto& test : cases)
	{
		SCOPED_TRACE(std::string(test.text) + " at " + std::to_string(test.x) + "," + std::to_string(test.y));
		test.box->setText(test.text);
		test.box->setCaretIndex(0);
		// The box's position plus the local offset is a screen point, since root is at the origin
		// with centre 0.
		vekta::Vector2 position = test.box->getPosition() + vekta::Vector2(test.x, test.y);
		this->frameAt(position.x, position.y);
		EXPECT_TRUE(test.box->onMouseDown(1));
		EXPECT_EQ(test.box->getCaretIndex(), test.caret);
		EXPECT_EQ(this->ui->getFocusedObject(), test.box);
		EXPECT_TRUE(test.box->onMouseUp(1));
	}
	// A second click at the same place after the keys moved the caret places it again.
	edit->setText("abc");
	this->frameAt(32.0f, 20.0f);
	edit->onMouseDown(1);
	edit->onMouseUp(1);
	EXPECT_EQ(edit->getCaretIndex(), 2);
	edit->onKeyDown(36);
	edit->onMouseDown(1);
	EXPECT_EQ(edit->getCaretIndex(), 2);
	edit->onMouseUp(1);
}

TEST_F(EditBoxTest, ACaretGivenBeforeTheFirstFrameHolds)
{
	EditBox* given = this->box("given");
	EditBox* other = this->box("other");
	other->setText("abcdef");
	other->setCaretIndex(4);
	// Frames with the cursor over each box, not pressed: no search moves a given caret.
	for (int frame = 0; frame < 2; ++frame)
	{
		this->frameAt(given->getX() + 2.0f, given->getY() + 10.0f);
		this->frameAt(other->getX() + 2.0f, other->getY() + 10.0f);
	}
	EXPECT_EQ(given->getCaretIndex(), 3);
	EXPECT_EQ(given->getProperty("caret_index"), "3");
	EXPECT_EQ(other->getCaretIndex(), 4);
	// A press still places the caret under the cursor.
	this->frameAt(given->getX() + 12.0f, given->getY() + 10.0f);
	EXPECT_TRUE(given->onMouseDown(1));
	EXPECT_EQ(given->getCaretIndex(), 1);
	EXPECT_TRUE(given->onMouseUp(1));
	this->frameAt(given->getX() + 12.0f, given->getY() + 10.0f);
	EXPECT_EQ(given->getCaretIndex(), 1);
}

TEST_F(EditBoxTest, DragSelects)
{
	EditBox* edit = this->box("edit");
	this->listen(edit);
	edit->setText("hello world");
	// From the start of the text to its end (5 letters, a space, 5 letters: 105 pixels).
	this->frameAt(11.0f, 20.0f);
	EXPECT_TRUE(edit->onMouseDown(1));
	this->frameAt(60.0f, 20.0f);
	EXPECT_EQ(edit->getCaretIndex(), 5);
	EXPECT_EQ(edit->getSelectionCount(), -5);
	this->frameAt(118.0f, 20.0f);
	EXPECT_EQ(edit->getCaretIndex(), 11);
	EXPECT_EQ(edit->getSelectionCount(), -11);
	EXPECT_TRUE(edit->onMouseUp(1));
	EXPECT_EQ(this->events(), std::vector<std::string>({ "edit:TextChanged", "edit:HoverStarted", "edit:MouseDown key 1",
		"edit:MouseUp key 1", "edit:Click key 1" }));
	// The selection is one rectangle over the text.
	this->frameAt(300.0f, 250.0f);
	ASSERT_EQ(edit->getSelectionRects().size(), 1u);
	// The rectangle is as high as a line of the font, 24.
	EXPECT_EQ(edit->getSelectionRects()[0], vekta::Rectangle(0.0f, 0.0f, 105.0f, 24.0f));
	// A press outside clears it.
	EXPECT_FALSE(edit->onMouseDown(1));
	EXPECT_EQ(edit->getSelectionCount(), 0);
}

TEST_F(EditBoxTest, SelectionRectanglesOverLines)
{
	EditBox* lines = this->box("lines");
	lines->setText("abc\ndefgh\nij");
	lines->setCaretIndex(1);
	// Caret 1 with selection 10 covers indices 1 to 11: "bc" (x 10, width 20) on the first line,
	// all of "defgh" (width 50) on the second, and "i" (width 10) on the third, each a line height
	// of 24 lower.
	lines->setSelectionCount(10);
	lines->update(0.0f);
	const qarray<vekta::Rectangle>& rects = lines->getSelectionRects();
	ASSERT_EQ(rects.size(), 3u);
	EXPECT_EQ(rects[0], vekta::Rectangle(10.0f, 0.0f, 20.0f, 24.0f));
	EXPECT_EQ(rects[1], vekta::Rectangle(0.0f, 24.0f, 50.0f, 24.0f));
	EXPECT_EQ(rects[2], vekta::Rectangle(0.0f, 48.0f, 10.0f, 24.0f));
	// Ideographs: the rectangle counts whole characters.
	lines->setText("a文字b");
	lines->setCaretIndex(1);
	lines->setSelectionCount(2);
	lines->update(0.0f);
	ASSERT_EQ(lines->getSelectionRects().size(), 1u);
	// "文字" starts after "a" at x 10 and covers 2 * 20 = 40 pixels.
	EXPECT_EQ(lines->getSelectionRects()[0], vekta::Rectangle(10.0f, 0.0f, 40.0f, 24.0f));
}

TEST_F(EditBoxTest, ScrollingKeepsTheCaretInView)
{
	// One line, 100 wide: the caret at the end of 200 pixels of text scrolls by whole line heights.
	EditBox* narrow = this->box("narrow");
	narrow->setText("abcdefghijklmnopqrst");
	narrow->setCaretIndex(20);
	narrow->update(0.0f);
	// The caret at the end of 200 pixels of text in a 100-wide box scrolls by 6 steps of the
	// 24-pixel line height, 144 pixels, which puts the caret at 200 - 144 = 56.
	EXPECT_EQ(narrow->getScrollX(), -6);
	EXPECT_EQ(narrow->getCaretRect(), vekta::Rectangle(56.0f, 0.0f, 1.0f, 24.0f));
	EXPECT_EQ(narrow->getTextOffset(), vekta::Vector2(-144.0f, 0.0f));
	narrow->setCaretIndex(0);
	narrow->update(0.0f);
	EXPECT_EQ(narrow->getScrollX(), 0);
	EXPECT_EQ(narrow->getCaretRect().x, 0.0f);
	// A click in the scrolled text counts from the text's start.
	narrow->setCaretIndex(20);
	narrow->update(0.0f);
	// Local x 57 plus the 144-pixel scroll is 201 in the text, past its end, so the caret stays at
	// 20.
	this->frameAt(10.0f + 57.0f, 130.0f);
	EXPECT_TRUE(narrow->onMouseDown(1));
	EXPECT_EQ(narrow->getCaretIndex(), 20);
	narrow->onMouseUp(1);
	// With the offset disabled the text never scrolls.
	narrow->setProperty("disabled_offset", "1");
	narrow->update(0.0f);
	EXPECT_EQ(narrow->getCaretRect().x, 200.0f - 144.0f);

	// Several lines, 60 high: the last of five lines is brought into view and back.
	EditBox* lines = this->box("lines");
	lines->setText("a\nb\nc\nd\ne");
	lines->setCaretIndex(9);
	lines->update(0.0f);
	// Five lines of 24 take 120 pixels in a 60-high box; a scroll of 3 lines (72 pixels) shows the
	// last line at y 96 - 72 = 24.
	EXPECT_EQ(lines->getScrollY(), -3);
	EXPECT_EQ(lines->getCaretRect(), vekta::Rectangle(10.0f, 24.0f, 1.0f, 24.0f));
	this->ui->focus(lines);
	lines->onKeyDown(38);
	EXPECT_EQ(lines->getCaretIndex(), 7);
	lines->onKeyDown(36);
	lines->update(0.0f);
	EXPECT_EQ(lines->getScrollY(), 0);
	EXPECT_EQ(lines->getCaretRect().y, 0.0f);
}

TEST_F(EditBoxTest, DrawsBackgroundSelectionTextAndCaret)
{
	EditBox* edit = this->box("edit");
	// Colours are written as RRGGBBAA in hex: "204080FF" reads as (32, 64, 128, 255).
	edit->setProperty("background_color", "204080FF");
	edit->setProperty("text_color", "FF0000FF");
	edit->setProperty("selection_color", "00FF0080");
	edit->setText("abcd");
	edit->setCaretIndex(3);
	// Caret 3 with selection -2 covers characters 1 to 3, which is x 10 to 30 in the expected
	// selection rectangle.
	edit->setSelectionCount(-2);
	this->ui->focus(edit);
	edit->update(0.0f);
	this->rendering()->rects.clear();
	edit->draw();
	std::vector<RectDraw> rects = this->rendering()->rects;
	// Background, selection, outline.
	ASSERT_EQ(rects.size(), 3u);
	EXPECT_EQ(rects[0].color, Color(32, 64, 128, 255));
	EXPECT_EQ(rects[1].color, Color(0, 255, 0, 128));
	EXPECT_EQ(rects[1].vertices[0].x, 10.0f);
	EXPECT_EQ(rects[1].vertices[3].x, 30.0f);
	EXPECT_EQ(rects[2].operation, tovan::LINE_STRIP);
	EXPECT_EQ(rects[2].color, Color(255, 0, 0, 255));
	EXPECT_TRUE(this->drewText("[-]abcd", "metric", vekta::Rectangle(0.0f, 0.0f, 200.0f, 30.0f), fenro::Horizontal::LEFT,
		fenro::Vertical::TOP, Color(255, 0, 0, 255)));
	// The caret: a line in the text colour from the top to the bottom of the line.
	ASSERT_EQ(this->caretRendering()->lines.size(), 1u);
	const CaretRenderSystem::Line& caret = this->caretRendering()->lines[0];
	EXPECT_EQ(caret.operation, tovan::LINE_LIST);
	ASSERT_EQ(caret.vertices.size(), 2u);
	// The caret sits after three 10-pixel characters and spans the line height from 0 to 24.
	EXPECT_EQ(caret.vertices[0].x, 30.0f);
	EXPECT_EQ(caret.vertices[0].y, 0.0f);
	EXPECT_EQ(caret.vertices[1].y, 24.0f);
	EXPECT_EQ(caret.vertices[0].color, Color(255, 0, 0, 255).toUInt());
	// Half a blink later the caret is hidden.
	edit->update(0.3f);
	this->caretRendering()->lines.clear();
	edit->draw();
	EXPECT_TRUE(this->caretRendering()->lines.empty());

	// Password: stars drawn, the text kept.
	edit->setProperty("password_char", "*");
	edit->draw();
	EXPECT_TRUE(this->drewText("[-]****", "metric", vekta::Rectangle(0.0f, 0.0f, 200.0f, 30.0f), fenro::Horizontal::LEFT,
		fenro::Vertical::TOP, Color(255, 0, 0, 255)));
	EXPECT_EQ(edit->getText(), "abcd");

	// Empty and unfocused: the placeholder in the text colour times the placeholder colour.
	EditBox* other = this->box("other");
	other->setProperty("empty_text_key", "hint");
	other->setProperty("empty_text_color", "FFFFFF80");
	other->setProperty("text_color", "00FF00FF");
	other->draw();
	// The placeholder colour is the text colour times the placeholder colour: (0, 255, 0, 255)
	// times (255, 255, 255, 128) gives alpha 128. The box's own colour is left untouched.
	EXPECT_TRUE(this->drewText("[-]Type here", "metric", vekta::Rectangle(0.0f, 0.0f, 100.0f, 30.0f),
		fenro::Horizontal::LEFT, fenro::Vertical::CENTER, Color(0, 255, 0, 128)));
	EXPECT_EQ(other->getColor(), Color(255, 255, 255, 255));
	// Focused: no placeholder, a caret.
	this->ui->focus(other);
	this->caretRendering()->lines.clear();
	fenro::renderer->clearCache();
	other->update(0.0f);
	other->draw();
	EXPECT_FALSE(this->drewText("[-]Type here", "metric", vekta::Rectangle(0.0f, 0.0f, 100.0f, 30.0f),
		fenro::Horizontal::LEFT, fenro::Vertical::CENTER, Color(0, 255, 0, 128)));
	EXPECT_EQ(this->caretRendering()->lines.size(), 1u);
}

TEST_F(EditBoxTest, MultiLineHeightWarningOnceAndMissingFont)
{
	EditBox* narrow = this->box("narrow");
	narrow->setProperty("multi_line", "1");
	narrow->setSize(100.0f, 20.0f);
	{
		LogListener log;
		narrow->draw();
		narrow->draw();
		// The minimum of 28 is the line height 24 plus the descender 4. Two draws log the warning
		// only once.
		EXPECT_EQ(log.count("WARNING: EditBox 'narrow' height (20) is smaller than the minimum needed line height (28) for the "
			"given font 'metric' when using multi-line!"), 1);
	}
	// A font the renderer does not know: no caret, no search, no typing, no selection layout.
	EditBox* edit = this->box("edit");
	// "missing" is not a registered font, so every later step has no glyph metrics to work with.
	edit->setProperty("font", "missing");
	edit->setText("abc");
	edit->setSelectionCount(-2);
	this->ui->focus(edit);
	edit->onChar('x');
	edit->onKeyDown(38);
	this->frameAt(20.0f, 20.0f);
	edit->onMouseDown(1);
	edit->update(0.0f);
	edit->draw();
	EXPECT_EQ(edit->getText(), "abc");
	EXPECT_TRUE(edit->getSelectionRects().empty());
}

TEST_F(EditBoxTest, AnyTextFormattingAndInputKeepsCaretAndSelectionInTheText)
{
	// Broken UTF-8 from a dataset, a password character that is not ASCII, every formatting:
	// whatever the keys and clicks, the caret and the selection stay inside the text.
	const char* const texts[] = { "", "abc def", "\xff\xfe" "ab\xc3", "a\n\nb\n", "  ", "文字 é\nxyz",
		"abcdefghijklmnopqrstuvwxyz abcdefghijklmnopqrstuvwxyz" };
	const char* const horizontals[] = { "left", "center", "right", "left_wrapped", "justified" };
	const char* const verticals[] = { "top", "center", "bottom" };
	const char* const passwords[] = { "", "*", "é" };
	EditBox* edit = this->box("edit");
	edit->setSize(60.0f, 50.0f);
	this->ui->focus(edit);
	for (const char* horizontal : horizontals)
	{
		for (const char* vertical : verticals)
		{
			for (int multiLine = 0; multiLine < 2; ++multiLine)
			{
				for (const char* password : passwords)
				{
					edit->setProperty("horz_formatting", horizontal);
					edit->setProperty("vert_formatting", vertical);
					edit->setProperty("multi_line", multiLine ? "1" : "0");
					edit->setProperty("password_char", password);
					for (const char* text : texts)
					{
						SCOPED_TRACE(std::string(horizontal) + " " + vertical + " " + std::to_string(multiLine) + " '" + password +
							"' " + text);
						edit->setText(text);
						edit->setCaretIndex(99);
						this->run(edit, "Shift Up Left Home Down /Shift Ctrl Right Left /Ctrl Bksp End Up Up Del 'x' Enter Down");
						for (float x : { -5.0f, 15.0f, 45.0f, 90.0f })
						{
							for (float y : { -5.0f, 20.0f, 60.0f })
							{
								// Press and release are given swapped coordinates, so most clicks
								// also drag.
								this->frameAt(10.0f + x, 10.0f + y);
								edit->onMouseDown(1);
								this->frameAt(10.0f + y, 10.0f + x);
								edit->onMouseUp(1);
							}
						}
						edit->update(0.1f);
						edit->draw();
						// Bounds are measured in characters, so the caret and the far end of the
						// selection must stay within 0 to the UTF-8 character count.
						int count = edit->getText().utf8Size();
						EXPECT_GE(edit->getCaretIndex(), 0);
						EXPECT_LE(edit->getCaretIndex(), count);
						EXPECT_GE(edit->getCaretIndex() + edit->getSelectionCount(), 0);
						EXPECT_LE(edit->getCaretIndex() + edit->getSelectionCount(), count);
						EXPECT_FALSE(std::isnan(edit->getCaretRect().x) || std::isnan(edit->getCaretRect().y));
					}
				}
			}
		}
	}
}
