/*
 * Tests of the property tables and of the text-based setProperty and getProperty of BaseObject and
 * Object. They cover the names and types each table lists, the text each value reads back as, how
 * malformed, refused or unknown input is answered, and side effects such as notifications and
 * warnings. The table-driven tests run their cases through checkCases, in order, on one object, so
 * a refused case reads back whatever the case before it left.
 */
#include <gtest/gtest.h>
#include <tovanui/tovanui.h>

#include "support.h"

using namespace tovanui;

namespace
{
	// One step of a case table: the name and text given to setProperty and whether it must be
	// accepted.
	struct PropertyCase
	{
		const char* name;
		const char* value;
		bool accepted;
		// What getProperty gives afterwards.
		const char* reads;
	};

	void checkCases(BaseObject& object, const PropertyCase* cases, size_t count)
	{
		for (size_t i = 0; i < count; ++i)
		{
			const PropertyCase& c = cases[i];
			// The trace names the failing case; value is concatenated into a std::string, so every
			// case needs a non-null value.
			SCOPED_TRACE(std::string(c.name) + " = '" + c.value + "'");
			EXPECT_EQ(object.setProperty(c.name, c.value), c.accepted);
			EXPECT_EQ(object.getProperty(c.name), c.reads);
		}
	}

	// Keeps table order, so a whole table can be compared as one joined string.
	qarray<qstr> names(const qarray<PropertyDescription>& descriptions)
	{
		qarray<qstr> result;
		for (const PropertyDescription& description : descriptions)
		{
			result << description.getName();
		}
		return result;
	}
}

TEST(BaseObjectProperties, TableAndValues)
{
	TestAnimator animator("first");
	// The qualified call runs BaseObject's own version non-virtually, skipping any override in
	// TestAnimator.
	qarray<PropertyDescription> descriptions = animator.BaseObject::getPropertyDescriptions();
	EXPECT_EQ(names(descriptions).joined(","), "name,full_name,tag,enabled,zorder");
	// Indices 3 and 4 are enabled and zorder in the list above.
	EXPECT_EQ(descriptions[3].getType(), PropertyDescription::BOOL);
	EXPECT_EQ(descriptions[4].getType(), PropertyDescription::INT);

	// enabled reads empty text as false and "yes" as true; a non-number zorder becomes 0; an
	// unknown name reads back empty.
	const PropertyCase cases[] =
	{
		{ "name", "renamed", true, "renamed" },
		{ "tag", "any text", true, "any text" },
		{ "enabled", "FALSE", true, "0" },
		{ "enabled", "", true, "0" },
		{ "enabled", "yes", true, "1" },
		{ "zorder", "-7", true, "-7" },
		{ "zorder", "abc", true, "0" },
		// full_name reads but cannot be written.
		{ "full_name", "x", false, "renamed" },
		{ "no_such_property", "1", false, "" },
	};
	// The element count comes from the array size, so adding a case needs no other change.
	checkCases(animator, cases, sizeof(cases) / sizeof(cases[0]));
}

TEST(ObjectProperties, TableExtendsTheBaseTable)
{
	Object object("o");
	qarray<PropertyDescription> descriptions = object.getPropertyDescriptions();
	// Object keeps the five base entries first and appends its own, so index 5 is rect, 13
	// hit_test, 16 red, 20 color and 35 focus_index; "anchors" is settable but not listed.
	EXPECT_EQ(names(descriptions).joined(","),
		"name,full_name,tag,enabled,zorder,rect,position,size,x,y,w,h,visible,hit_test,click_through,inherit_alpha,"
		"red,green,blue,alpha,color,angle,scale,scale_x,scale_y,center,center_x,center_y,"
		"anchor_left,anchor_right,anchor_top,anchor_bottom,retain_anchor_aspect,clip,use_disabled_alpha,focus_index");
	EXPECT_EQ(descriptions[5].getType(), PropertyDescription::RECTANGLE);
	EXPECT_EQ(descriptions[13].getType(), PropertyDescription::ENUM);
	EXPECT_EQ(descriptions[16].getType(), PropertyDescription::UCHAR);
	EXPECT_EQ(descriptions[20].getType(), PropertyDescription::COLOR);
	EXPECT_EQ(descriptions[35].getType(), PropertyDescription::INT);
}

TEST(ObjectProperties, ValuesReadBackInTheirTextForms)
{
	Object object("o");
	// Channels wrap into 0..255: 300 reads 44 (300 - 256), 256 reads 0 and -1 reads 255. color
	// reads as eight hex digits, and six digits get alpha FF. A refused hit_test keeps the
	// previous value.
	const PropertyCase cases[] =
	{
		{ "rect", "1,2,30,40", true, "1.000000,2.000000,30.000000,40.000000" },
		{ "position", "5.5,6", true, "5.500000,6.000000" },
		{ "size", "10,20", true, "10.000000,20.000000" },
		{ "x", "3", true, "3.000000" },
		{ "y", "junk", true, "0.000000" },
		{ "w", "12.25", true, "12.250000" },
		{ "h", "8", true, "8.000000" },
		{ "visible", "false", true, "0" },
		{ "visible", "1", true, "1" },
		{ "hit_test", "disabled", true, "disabled" },
		{ "hit_test", "disabled_recursive", true, "disabled_recursive" },
		{ "hit_test", "sometimes", false, "disabled_recursive" },
		{ "hit_test", "enabled", true, "enabled" },
		{ "inherit_alpha", "0", true, "0" },
		{ "red", "300", true, "44" },
		{ "green", "256", true, "0" },
		{ "blue", "-1", true, "255" },
		{ "alpha", "128", true, "128" },
		{ "color", "0x11223344", true, "11223344" },
		{ "color", "aabbcc", true, "AABBCCFF" },
		{ "angle", "-45", true, "-45.000000" },
		{ "scale", "2,0.5", true, "2.000000,0.500000" },
		{ "scale_x", "3", true, "3.000000" },
		{ "scale_y", "4", true, "4.000000" },
		{ "center", "1,2", true, "1.000000,2.000000" },
		{ "center_x", "7", true, "7.000000" },
		{ "center_y", "9", true, "9.000000" },
		{ "anchor_left", "0", true, "0" },
		{ "anchor_right", "TRUE", true, "1" },
		{ "anchor_top", "false", true, "0" },
		{ "anchor_bottom", "1", true, "1" },
		{ "retain_anchor_aspect", "1", true, "1" },
		{ "clip", "1", true, "1" },
		{ "use_disabled_alpha", "0", true, "0" },
		{ "focus_index", "3", true, "3" },
		{ "tag", "kept by the base", true, "kept by the base" },
		{ "unknown", "1", false, "" },
		// Set-only: accepted, but never readable.
		{ "anchors", "left", true, "" },
	};
	checkCases(object, cases, sizeof(cases) / sizeof(cases[0]));
}

TEST(ObjectProperties, MalformedGeometryAndColourRaise)
{
	Object object("o");
	// A known colour is set first, so the throwing input can be seen to leave it unchanged.
	object.setColor(tovan::Color(1, 2, 3, 4));
	EXPECT_THROW(object.setProperty("color", "not a colour"), quarn::exception);
	EXPECT_EQ(object.getProperty("color"), "01020304");
	EXPECT_THROW(object.setProperty("rect", "1,2,3"), quarn::exception);
	EXPECT_THROW(object.setProperty("position", "1"), quarn::exception);
	// Neither the three-part rect nor the one-part position changed the rectangle.
	EXPECT_EQ(object.getRect(), vekta::Rectangle());
}

TEST(ObjectProperties, SizePropertiesSendResizedButPositionDoesNot)
{
	std::vector<std::string> journal;
	RecordingObject object("o", &journal);
	object.setProperty("x", "4");
	object.setProperty("position", "1,1");
	// Moving through x or position writes no resize entry.
	EXPECT_TRUE(journal.empty());
	object.setProperty("w", "4");
	object.setProperty("h", "4");
	object.setProperty("size", "4,4");
	object.setProperty("rect", "0,0,4,4");
	// w, h, size and rect each write one entry, even when size and rect repeat the 4,4 size
	// already set.
	EXPECT_EQ(journal.size(), 4u);
}

TEST(ObjectProperties, AnchorsWordList)
{
	LogListener log;
	Object object("o");
	// Words are trimmed and matched case-insensitively, empty entries are skipped, and unlisted
	// sides are cleared.
	EXPECT_TRUE(object.setProperty("anchors", " Left, ,TOP ,,"));
	EXPECT_TRUE(object.isAnchorLeft());
	EXPECT_FALSE(object.isAnchorRight());
	EXPECT_TRUE(object.isAnchorTop());
	EXPECT_FALSE(object.isAnchorBottom());

	EXPECT_TRUE(object.setProperty("anchors", "right,bottom"));
	EXPECT_FALSE(object.isAnchorLeft());
	EXPECT_TRUE(object.isAnchorRight());
	EXPECT_FALSE(object.isAnchorTop());
	EXPECT_TRUE(object.isAnchorBottom());

	// Unknown words make the call return false, yet left still applies; the warning lists only the
	// unknown words, comma-joined.
	EXPECT_FALSE(object.setProperty("anchors", "left,middle,centre"));
	EXPECT_TRUE(object.isAnchorLeft());
	EXPECT_FALSE(object.isAnchorRight());
	EXPECT_FALSE(object.isAnchorBottom());
	EXPECT_EQ(log.count("WARNING: 'anchors=' does not support values 'middle,centre'."), 1);
}

TEST(ObjectProperties, DeprecatedClickThroughAndRefusedHitTestWarn)
{
	LogListener log;
	Object object("o");
	// click_through maps to hit_test, 1 to disabled_recursive and false to enabled, and both
	// setting and reading it warn.
	EXPECT_TRUE(object.setProperty("click_through", "1"));
	EXPECT_EQ(object.getHitTest(), Object::DISABLED_RECURSIVE);
	EXPECT_EQ(log.count("WARNING: 'click_through=\"1\"' is deprecated. Use 'hit_test=\"disabled_recursive\"' instead."), 1);
	EXPECT_EQ(object.getProperty("click_through"), "1");
	EXPECT_EQ(log.count("WARNING: 'click_through' is deprecated. Use 'hit_test' instead."), 1);
	EXPECT_TRUE(object.setProperty("click_through", "false"));
	EXPECT_EQ(object.getHitTest(), Object::ENABLED);
	EXPECT_EQ(log.count("WARNING: 'click_through=\"0\"' is deprecated. Use 'hit_test=\"enabled\"' instead."), 1);
	// Unlike anchors, hit_test words are case-sensitive.
	EXPECT_FALSE(object.setProperty("hit_test", "Enabled"));
	EXPECT_EQ(log.count("WARNING: 'hit_test=' does not support value 'Enabled'."), 1);
}

TEST(ObjectProperties, EnabledNotifiesOnlyOnChange)
{
	std::vector<std::string> journal;
	RecordingObject object("o", &journal);
	// FALSE, false and 0 parse to the same value, so only the first call changes it and notifies.
	object.setProperty("enabled", "FALSE");
	object.setProperty("enabled", "false");
	object.setProperty("enabled", "0");
	EXPECT_EQ(journal, std::vector<std::string>({ "o:EnabledChanged" }));
	object.setProperty("enabled", "1");
	EXPECT_EQ(journal.size(), 2u);
}

TEST_F(GuiTest, RenamingARegisteredObjectIsRefusedWithAnError)
{
	LogListener log;
	Dataset menu("", "menu");
	Object* button = new Object("button");
	menu.registerObjects(button);
	EXPECT_EQ(button->getFullName(), "menu.button");
	EXPECT_EQ(button->getProperty("full_name"), "menu.button");
	// The call still returns true, but the registered name stays and an error is logged.
	EXPECT_TRUE(button->setProperty("name", "other"));
	EXPECT_EQ(button->getName(), "button");
	EXPECT_EQ(log.count("ERROR: Cannot set name of object 'button', it is already registered in a dataset!"), 1);
	menu.destroyObjects(button);
	Object loose("button");
	// Outside any dataset, the full name is the bare name.
	EXPECT_EQ(loose.getFullName(), "button");
}
