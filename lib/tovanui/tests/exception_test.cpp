/*
 * Checks that each GUI exception type builds its message as a bracketed source tag followed by its
 * text, and that the property type codes keep fixed values. Each case in the table throws from a
 * lambda inside a try block. The exception is caught as the foundation's exception type and
 * copied, and the copy's message is compared with the expected text. SCOPED_TRACE names the
 * failing case, and a lambda that throws nothing reaches FAIL.
 */
#include <functional>

#include <gtest/gtest.h>
#include <tovanui/tovanui.h>

#include "support.h"

using namespace tovanui;

struct ExceptionCase
{
	// Label that SCOPED_TRACE shows when this case fails.
	const char* name;
	// Must throw; if it returns normally the test fails.
	std::function<void()> raise;
	// The full expected text, including the bracketed source tag.
	const char* message;
};

TEST(Exceptions, MessagesCarryTheirTextAndFixedSource)
{
	// This test runs without the GuiTest fixture, so the global window is cleared by hand before a
	// dataset is made.
	tovan::window = nullptr;
	// Only the name 'menu' shows up in the messages. The exists message leaves the names unquoted
	// ('in dataset menu'), while the missing message quotes both of them.
	Dataset menu("data/menu.dts", "menu");
	// A path argument loses its directory in the tag, so "src/Dataset" with 77 becomes
	// "[Dataset:77]". Types whose constructors take no path, such as the cast, parent and factory
	// exceptions, carry a tag fixed by the type.
	const ExceptionCase cases[] =
	{
		{ "resource exists", [&] { throw _ResourceExistsException("button", "Object", &menu, "src/Dataset", 77); },
			"[Dataset:77] Object already exists: button in dataset menu" },
		{ "resource missing", [&] { throw _ResourceNotExistsException("logo", "Image", &menu, "src/Dataset", 310); },
			"[Dataset:310] Image doesn't exist: 'logo' in dataset 'menu'" },
		{ "object exists", [] { throw _ObjectExistsException("Object already exists: a in x.gui", "src/DatasetLoading", 12); },
			"[DatasetLoading:12] Object already exists: a in x.gui" },
		{ "type cast", [] { throw _InvalidObjectTypeCast("cast failed"); },
			"[Dataset:148] cast failed" },
		{ "has parent", [] { throw _ObjectHasParentException("child", "parent"); },
			"[Object:226] Cannot attach object 'child' to object 'parent', object already attached to another parent" },
		{ "without parent", [] { throw _ObjectWithoutParentException("lonely"); },
			"[BaseObject:221] Cannot detach object 'lonely', object has no parent" },
		{ "not child", [] { throw _ObjectNotChildException("child", "asked"); },
			"[Object:250] Cannot detach object 'child' from object 'asked', object is not a child" },
		{ "object factory exists", [] { throw _ObjectFactoryExistsException("Label"); },
			"[tovanui:290] Object factory named 'Label' already exists" },
		{ "object factory missing", [] { throw _ObjectFactoryNotExistsException("Nope"); },
			"[tovanui:308] Object factory named 'Nope' doesn't exists" },
		{ "animator factory exists", [] { throw _AnimatorFactoryExistsException("MoverX"); },
			"[tovanui:299] Animator factory named 'MoverX' already exists" },
		{ "generic", [] { throw _GenericException("plain text", "Whatever", "src/tovanui", 431); },
			"[tovanui:431] plain text" },
	};
	for (const ExceptionCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		try
		{
			c.raise();
			FAIL() << "nothing raised";
		}
		catch (const quarn::exception& e)
		{
			// Caught as the foundation's type: every GUI error is one, and copies keep the message.
			quarn::exception copy = e;
			EXPECT_EQ(copy.getMessage(), c.message);
		}
	}
}

TEST(PropertyDescriptions, TypeCodesAreFixed)
{
	EXPECT_EQ(PropertyDescription::INT, 0);
	EXPECT_EQ(PropertyDescription::FLOAT, 1);
	// Code 2 is not pinned here.
	EXPECT_EQ(PropertyDescription::UCHAR, 3);
	EXPECT_EQ(PropertyDescription::BOOL, 4);
	EXPECT_EQ(PropertyDescription::STRING, 5);
	EXPECT_EQ(PropertyDescription::ENUM, 6);
	EXPECT_EQ(PropertyDescription::RECTANGLE, 7);
	EXPECT_EQ(PropertyDescription::VECTOR2, 8);
	EXPECT_EQ(PropertyDescription::COLOR, 9);
	// A description keeps the name and type it was built with.
	PropertyDescription description("size", PropertyDescription::VECTOR2);
	EXPECT_EQ(description.getName(), "size");
	EXPECT_EQ(description.getType(), PropertyDescription::VECTOR2);
}
