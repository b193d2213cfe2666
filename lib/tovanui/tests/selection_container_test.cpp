// The selection container through a small subclass: its internal scroll area, the selection
// and its event, and the properties that restyle the items.

#include "widget_test_support.h"

#include "tovanui/ScrollArea.h"
#include "tovanui/SelectionContainer.h"

using namespace tovanui;

namespace
{
	// A selection container of a fixed number of items that journals its restyling.
	class Rows : public SelectionContainer
	{
	public:
		// The item count getItemCount reports. SetUp raises it to 3 only after loading, so the
		// scroll area is made while the container has no items.
		int count = 0;
		// Indices journaled by _updateItem, in call order; the tests clear it before each step
		// they check.
		std::vector<int> restyled;
		// Calls of _updateItems. A restyling property should raise it by exactly one, and only
		// when its value really changes.
		int refits = 0;

		Rows(const qstr& name) : SelectionContainer(name) { }
		static Object* createInstance(const qstr& name) { return new Rows(name); }
		Rows* clone() override { return new Rows(*this); }
		int getItemCount() override { return this->count; }
		void _updateItems() override { ++this->refits; }
		// Indices outside 0 to count-1 are not journaled, so the expectations list only existing
		// items.
		void _updateItem(int index) override
		{
			if (index >= 0 && index < this->count)
			{
				this->restyled.push_back(index);
			}
		}
	};
}

class SelectionContainerTest : public WidgetTest
{
protected:
	Rows* rows = nullptr;

	void SetUp() override
	{
		WidgetTest::SetUp();
		// Registered before load so the markup's type 'test.Rows' can be built.
		registerObjectFactory("test.Rows", &Rows::createInstance);
		this->load("<Object type='Container' name='root' rect='0,0,400,300'>"
			"<Object type='test.Rows' name='rows' rect='10,10,120,80' allow_drag='1'/></Object>");
		this->rows = this->object<Rows>("rows");
		this->rows->registerEvent("SelectedChanged", new JournalEvent("SelectedChanged"));
		this->rows->count = 3;
	}
};

TEST_F(SelectionContainerTest, RegistrationMakesTheScrollArea)
{
	ScrollArea* area = this->rows->getScrollArea();
	ASSERT_NE(area, nullptr);
	// The generated name begins with the 19-character class name.
	EXPECT_EQ(area->getName().substr(0, 19), "tovanui::ScrollArea");
	EXPECT_EQ(area->getParent(), this->rows);
	EXPECT_EQ(this->ui->tryGetObject(area->getName()), area);
	// The area fills the container's own 120 x 80 size at its origin, not at the container's 10,10
	// position.
	EXPECT_EQ(area->getRect(), vekta::Rectangle(0, 0, 120, 80));
	EXPECT_TRUE(area->isAnchorLeft());
	EXPECT_TRUE(area->isAnchorRight());
	EXPECT_TRUE(area->isAnchorTop());
	EXPECT_FALSE(area->isAnchorBottom());
	// No items when it was made; the dataset's allow_drag came after and reached it.
	EXPECT_FALSE(area->isVisible());
	EXPECT_TRUE(area->isAllowDrag());
	// Later allow_drag writes on the container keep passing through to the area.
	this->rows->setProperty("allow_drag", "0");
	EXPECT_FALSE(area->isAllowDrag());
	// Never registered: no area; a copy has none either.
	Rows loose("loose");
	EXPECT_EQ(loose.getScrollArea(), nullptr);
	// Selected before cloning, to show that the clone starts unselected.
	this->rows->setSelectedIndex(1);
	Rows* copy = this->rows->clone();
	EXPECT_EQ(copy->getScrollArea(), nullptr);
	EXPECT_EQ(copy->getSelectedIndex(), -1);
	EXPECT_TRUE(copy->getChildObjects().empty());
	delete copy;
}

TEST_F(SelectionContainerTest, Selecting)
{
	// Each step writes selected_index as text, starting from the previous step's state. Changing 1
	// to 2 restyles both the old and the new item. 3 equals count, so it is out of range and
	// clears the selection to -1. A repeated value, or 7 while already at -1, changes nothing and
	// raises no event. junk ends as index 0.
	const struct { const char* value; int selected; std::vector<int> restyled; std::vector<std::string> events; } steps[] =
	{
		{ "1", 1, { 1 }, { "rows:SelectedChanged text 1" } },
		{ "1", 1, { }, { } },
		{ "2", 2, { 1, 2 }, { "rows:SelectedChanged text 2" } },
		{ "3", -1, { 2 }, { "rows:SelectedChanged text -1" } },
		{ "7", -1, { }, { } },
		{ "0", 0, { 0 }, { "rows:SelectedChanged text 0" } },
		{ "-5", -1, { 0 }, { "rows:SelectedChanged text -1" } },
		{ "junk", 0, { 0 }, { "rows:SelectedChanged text 0" } },
	};
	for (const auto& s : steps)
	{
		this->rows->restyled.clear();
		EXPECT_TRUE(this->rows->setProperty("selected_index", s.value));
		EXPECT_EQ(this->rows->getSelectedIndex(), s.selected) << s.value;
		EXPECT_EQ(this->rows->getProperty("selected_index"), qsprintf("%d", s.selected));
		EXPECT_EQ(this->rows->restyled, s.restyled) << s.value;
		EXPECT_EQ(this->events(), s.events) << s.value;
	}
}

TEST_F(SelectionContainerTest, PropertiesRestyleOnlyWhenChanged)
{
	// Colours read back as eight uppercase hex digits. Six digits gain alpha FF, a 0x prefix is
	// accepted, and lowercase input is uppercased.
	const struct { const char* name; const char* initial; const char* value; const char* readBack; } properties[] =
	{
		{ "item_height", "32.000000", "24", "24.000000" },
		{ "hover_color", "FFFFFFC0", "102030", "102030FF" },
		{ "pushed_color", "BFBFBFC0", "0x11223344", "11223344" },
		{ "selected_color", "007FFFC0", "00FF0080", "00FF0080" },
		{ "selected_hover_color", "7FBFFFC0", "7fbfff", "7FBFFFFF" },
		{ "selected_pushed_color", "003F7FC0", "003F7FC0", "003F7FC0" },
	};
	for (const auto& p : properties)
	{
		EXPECT_EQ(this->rows->getProperty(p.name), p.initial) << p.name;
		this->rows->refits = 0;
		EXPECT_TRUE(this->rows->setProperty(p.name, p.value));
		EXPECT_EQ(this->rows->getProperty(p.name), p.readBack) << p.name;
		// selected_pushed_color is written with its initial value, so it alone must leave refits
		// at zero. The repeated write below must add nothing.
		EXPECT_EQ(this->rows->refits, std::string(p.initial) == p.readBack ? 0 : 1) << p.name;
		this->rows->setProperty(p.name, p.value);
		EXPECT_EQ(this->rows->refits, std::string(p.initial) == p.readBack ? 0 : 1) << p.name << " again";
	}
	EXPECT_EQ(this->rows->getProperty("item_count"), "3");
	EXPECT_EQ(this->rows->getProperty("allow_drag"), "1");
	// item_count is read-only: the write is refused and the count stays 3.
	EXPECT_FALSE(this->rows->setProperty("item_count", "9"));
	EXPECT_EQ(this->rows->getItemCount(), 3);
	// Unparsable colour text throws instead of returning false.
	EXPECT_THROW(this->rows->setProperty("hover_color", "not a colour"), quarn::exception);
	qarray<PropertyDescription> descriptions = this->rows->getPropertyDescriptions();
	// A Rows has nine descriptions beyond a plain Object's, with item_count last.
	ASSERT_EQ(descriptions.size(), Object("o").getPropertyDescriptions().size() + 9);
	EXPECT_EQ(descriptions.back().getName(), "item_count");
}
