// The object table on the test game: object references and their errors, creation with
// rollback, retained objects, cloning, destruction of the engine's roots, properties,
// animation calls, events, children, hit testing, focus and custom animators.
#include <string>
#include <vector>

#include <tovanui/Animator.h>
#include <tovanui/EditBox.h>
#include <tovanui/ImageBox.h>
#include <tovanui/MoverX.h>

#include "game_support.h"
#include "lua_support.h"
#include "lua/LuaCallbackEvent.h"
#include "lua/LuaObject.h"

// Runs script code against the test game and reads the interpreter's error text, checking objects
// through the intro chapter.
class LuaObjectTest : public GameTest
{
protected:
	// L is read only after GameTest::SetUp, so it holds the state that setup left in place.
	void SetUp() override
	{
		GameTest::SetUp();
		this->L = LuaInterface::luaState;
	}

	// The interpreter's error text of the code, "" when it runs through.
	std::string errorOf(const std::string& code) const { return kelmtest::rawLuaErrorOf(this->L, code); }

	// The same text behind the position of the script line.
	std::string positioned(const std::string& code, const std::string& text) const
	{
		// Prefixes the text as the interpreter places errors raised on a one-line chunk: code
		// "x()" with text "boom" gives [string "x()"]:1: boom; it only matches single-line code.
		return "[string \"" + code + "\"]:1: " + text;
	}

	// Runs code without looking at the outcome, for setup steps.
	void run(const std::string& code) const { LuaInterface::execute(this->L, code); }

	// Members of the chapter: what a rolled-back creation must leave as it found.
	size_t members(const char* chapter) const
	{
		// Objects plus animators, so a failed creation that left either one behind changes the
		// count.
		return this->chapter(chapter)->getObjects().size() + this->chapter(chapter)->getAnimators().size();
	}

	// Looks up by the object's own name within the intro chapter, with no dataset prefix.
	tovanui::Object* sceneObject(const char* name) const { return this->chapter("intro")->findOwnObject(name); }

	lua_State* L = nullptr;
};

TEST_F(LuaObjectTest, ReferencesResolveOrRaiseTheirExactTexts)
{
	// Before any scene switch a bare name cannot be resolved.
	EXPECT_EQ(this->errorOf("object.getObject('lamp')"), "Unable to get scene object 'lamp', there's no active scene.");
	this->switchTo("intro.hall");
	Chapter* intro = this->chapter("intro");
	tovanui::Object* root = Session::activeScene->getRootObject();
	// The dot inside this name checks that only the first dot splits off the dataset:
	// 'intro.lamp.big' must find it.
	tovanui::Object* dotted = new tovanui::Object("lamp.big");
	tovanui::Object* twin = new tovanui::Object("twin");
	root->registerChild(dotted);
	root->registerChild(twin);
	tovanui::Animator* mover = tovanui::createAnimator("MoverX", "mover");
	intro->registerObjects(mover);
	twin->addChild(mover);

	struct Case
	{
		const char* code;
		std::string error;
	};
	// A bare name resolves in the active scene and comes back qualified with "intro."; a table is
	// read through a raw __name, so a name only reachable through a metatable is refused; nil and
	// booleans get a different text than tables.
	const std::vector<Case> cases = {
		{ "assert(object.getObject('ui.root').__name == 'ui.root')", "" },
		{ "assert(object.getObject('hall_sceneRootObject').__name == 'intro.hall_sceneRootObject')", "" },
		{ "assert(object.getObject('intro.lamp.big').__name == 'intro.lamp.big')", "" },
		{ "assert(object.getObject('mover').type == 'MoverX')", "" },
		{ "assert(object.isAnimated({ __name = 'ui.root' }) == false)", "" },
		{ "object.isAnimated({ __name = 5 })", "Scene object '5' not found." },
		{ "object.isAnimated({})", "C++ interface: Unable to convert table to Object instance at stack index 1. The provided object table is invalid." },
		{ "object.isAnimated(setmetatable({}, { __index = { __name = 'ui.root' } }))",
			"C++ interface: Unable to convert table to Object instance at stack index 1. The provided object table is invalid." },
		{ "object.isAnimated(nil)", "C++ interface: Unable to convert nil to Object instance at stack index 1. Objects should be referenced as strings or object tables" },
		{ "object.___serialize(true)", "C++ interface: Unable to convert boolean to Object instance at stack index 1. Objects should be referenced as strings or object tables" },
		{ "object.getObject('lamp')", "Scene object 'lamp' not found." },
		{ "object.getObject('ui.lamp')", "Object 'lamp' not found in 'ui' dataset." },
		{ "object.getObject('intro.lamp')", "Object 'lamp' not found in 'intro' dataset." },
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(this->errorOf(c.code), c.error) << c.code;
	}
	// Only the start and end of this text are fixed; the bracketed middle is left free.
	std::string missing = this->errorOf("object.getObject('nowhere.lamp')");
	EXPECT_EQ(missing.rfind("Unable to get scene object 'nowhere.lamp', [", 0), 0u) << missing;
	EXPECT_NE(missing.find("] Dataset 'nowhere' doesn't exist!"), std::string::npos) << missing;

	// An animator under an object's name is found after the object.
	tovanui::Animator* shadow = tovanui::createAnimator("MoverX", "twin");
	// The name is already held by the Object, so registering the animator in the same dataset
	// throws and the lookup below still returns the Object.
	EXPECT_THROW(intro->registerObjects(shadow), tovanui::_ResourceExistsException) << "one dataset keeps one name";
	delete shadow;
	EXPECT_EQ(this->global("object.getObject('twin').type"), "Object");

	// A negative index is reported as the absolute one.
	LuaInterface::registerFunction(this->L, [](lua_State* L) -> int {
		lua_object::toObject(L, -1);
		return 0;
	}, "lastArgument");
	EXPECT_EQ(this->errorOf("lastArgument(1, 2, {})"), "C++ interface: Unable to convert table to Object instance at stack index 3. The provided object table is invalid.");

	// A table outlives its object.
	this->run("lampRef = object.getObject('intro.lamp.big') object.destroy(lampRef)");
	// The table still carries its __name after destroy, so the lookup runs again and fails with
	// the dataset text.
	EXPECT_EQ(this->errorOf("object.isAnimated(lampRef)"), "Object 'lamp.big' not found in 'intro' dataset.");
}

TEST_F(LuaObjectTest, FieldsOfAnObjectTableAreFunctionsThenProperties)
{
	this->switchTo("intro.hall");
	this->run("box = object.create('ImageBox', 'box', nil, { x = 12, w = 40, h = 30 })");
	// Reading a field goes to the object's property, which comes back typed as a number.
	EXPECT_EQ(this->global("type(box.x) .. box.x"), "number12");
	EXPECT_EQ(this->global("type(box.visible)"), "boolean");
	EXPECT_EQ(this->global("box.name"), "box");
	// When a name exists both as a function of the object table and as a property, the function
	// wins, so the property must be read with getProperty.
	EXPECT_EQ(this->global("box.scale == object.scale"), "true") << "a function shadows the property";
	EXPECT_EQ(this->global("object.getProperty(box, 'scale')"), "1.000000,1.000000");
	EXPECT_EQ(this->global("box.parent.__name"), "intro.hall_sceneRootObject");
	EXPECT_EQ(this->global("tostring(box.nothing)"), "nil");
	// Values are fetched on each read and never cached in the table itself.
	EXPECT_EQ(this->global("rawget(box, 'x')"), "nil") << "no field is stored in the table";
	// Field assignment writes through to the engine object.
	this->run("box.x = 99; box.visible = false");
	EXPECT_EQ(this->sceneObject("box")->getX(), 99.0f);
	EXPECT_FALSE(this->sceneObject("box")->isVisible());
	// A non-string key fails when it is converted to a property name, at stack index 2, the key's
	// place.
	EXPECT_EQ(this->errorOf("local v = box[{}]"), positioned("local v = box[{}]", "C++ interface: Unable to convert table to string at stack index 2"));
	// Scripts may hang their own methods under a class name.
	this->run("object.ImageBox = { hello = function() return 'hi' end }");
	EXPECT_EQ(this->global("box.hello()"), "hi");
	// Serialized properties come out as strings, so w reads back as "40".
	EXPECT_EQ(this->global("type(object.___serialize(box).w) .. tonumber(object.___serialize(box).w)"), "string40");
}

TEST_F(LuaObjectTest, CreationFailingAtAnyStepLeavesNothingBehind)
{
	this->switchTo("intro.hall");
	// A custom function that raises lets the custom_func step fail after the animator has been
	// made.
	this->run("function boom() error('custom failed') end");
	// 'taken' exists as a Container, so it is both a name clash and a valid parent for the cases
	// below.
	this->run("object.create('Container', 'taken', nil, {})");
	struct Case
	{
		const char* code;
		std::string error;
	};
	const std::vector<Case> cases = {
		{ "object.create('Nothing', 'n1', 'taken', {})", "object.create(): unable to create object of type 'Nothing', type not found." },
		{ "object.create('MoverX', 'n2', nil, {})", "Unable to create an object of type 'MoverX', parent must be set" },
		{ "object.create('ImageBox', 'taken', nil, {})", "Unable to create object 'taken', object with the same name already exists!" },
		{ "object.create('ImageBox', 'n3', nil, { alpha = 5, bogus = 1 })", "Invalid object property: bogus( 1 )" },
		{ "object.create('ImageBox', 'n4', nil, { color = 'zz' })", "An exception occurred while setting properties for object 'n4': " },
		{ "object.create('MoverX', 'n5', 'taken', { custom_func = 'boom' })", "custom failed" },
		{ "object.create('MoverX', 'n6', 'taken', { custom_func = 'boom', bogus = 'x' })", "Invalid object property: bogus( x )" },
		{ "object.create('ImageBox', 'n7', object.getObject('taken'), { image = {} })", "C++ interface: Unable to convert table to string at stack index -1" },
		{ "object.create('ImageBox', 'n8', 'nowhere.parent', {})", "" },
		{ "object.create('ImageBox', 'n9', 'n5', {})", "" },
	};
	// An animator parent, needed by the incompatible-parent check after the loop.
	tovanui::Animator* mover = tovanui::createAnimator("MoverX", "a_mover");
	this->chapter("intro")->registerObjects(mover);
	this->sceneObject("taken")->addChild(mover);
	// Counted after a_mover is registered, so every failed case must leave exactly this many
	// members.
	size_t before = this->members("intro");
	for (const Case& c : cases)
	{
		std::string error = this->errorOf(c.code);
		EXPECT_FALSE(error.empty()) << c.code;
		// Cases with an empty expected text must only fail; n8 names a parent in a missing dataset
		// and n9 names 'n5', which was rolled back earlier and so never exists.
		if (!c.error.empty())
		{
			EXPECT_NE(error.find(c.error), std::string::npos) << c.code << " gave " << error;
		}
		// The member count after each case proves the rollback whatever step failed.
		EXPECT_EQ(this->members("intro"), before) << c.code;
	}
	EXPECT_EQ(this->errorOf("object.create('ImageBox','n','a_mover',{})"),
		positioned("object.create('ImageBox','n','a_mover',{})", "Unable to attach ImageBox object to parent, incompatible parent class: MoverX"));
	// The clash with 'taken' must not replace or alter the object already holding the name.
	EXPECT_EQ(this->sceneObject("taken")->getClassName(), "Container") << "the holder of the name is untouched";

	// An empty name is accepted and adds exactly one member.
	EXPECT_EQ(this->errorOf("object.create('ImageBox', '', nil, {})"), "");
	EXPECT_EQ(this->members("intro"), before + 1);
}

TEST_F(LuaObjectTest, CreatedObjectsGetTheirNameRectangleAndPropertiesInKeyOrder)
{
	// A creation with no active scene has nowhere to attach.
	EXPECT_EQ(this->errorOf("object.create('ImageBox', '', nil, {})"),
		positioned("object.create('ImageBox', '', nil, {})", "Unable to attach ImageBox object to Scene, no active scene set!"));
	this->switchTo("intro.hall");
	// A factory under a dotted type name, to check how generated names are built from it.
	tovanui::registerObjectFactory("test.ImageBox", [](const qstr& name) -> tovanui::Object* { return new tovanui::ImageBox(name); });
	std::string first = this->global("object.create('ImageBox', '', nil, {}).__name");
	std::string second = this->global("object.create('test.ImageBox', '', '', {}).__name");
	tovanui::unregisterObjectFactory("test.ImageBox");
	// Empty names are generated as the dataset, the class part and a number.
	EXPECT_EQ(first.rfind("intro.ImageBox", 0), 0u) << first;
	std::string number = first.substr(std::string("intro.ImageBox").size());
	EXPECT_FALSE(number.empty());
	EXPECT_EQ(second.rfind("intro.ImageBox", 0), 0u) << "the part after the first dot names it: " << second;
	// 14 is the length of "intro.ImageBox"; the next creation's number is one higher.
	EXPECT_EQ(std::stoi(second.substr(14)), std::stoi(number) + 1);

	// The array entry is passed along with the named keys and the creation still succeeds; the
	// string '128' becomes the alpha.
	this->run("object.create('ImageBox', 'placed', nil, { x = 10, w = 20, 'array entry', alpha = '128', visible = false })");
	tovanui::Object* placed = this->sceneObject("placed");
	ASSERT_NE(placed, nullptr);
	EXPECT_EQ(placed->getParent(), Session::activeScene->getRootObject());
	// Only x and w were given, so y and h stay 0.
	EXPECT_EQ(placed->getRect(), vekta::Rectangle(10.0f, 0.0f, 20.0f, 0.0f));
	EXPECT_EQ(placed->getAlpha(), 128);
	EXPECT_FALSE(placed->isVisible());

	// Applied in byte order of the names: "alpha" before "color" overrides nothing, "color"
	// after "alpha" sets the alpha byte again.
	this->run("object.create('ImageBox', 'tinted', nil, { color = '0x10203040', alpha = 200 })");
	EXPECT_EQ(this->sceneObject("tinted")->getAlpha(), 0x40);
}

TEST_F(LuaObjectTest, RetainedObjectsComeBackThroughCreate)
{
	this->switchTo("intro.hall");
	// The __retain suffix marks an object that persists through a scene reset.
	this->run("object.create('ImageBox', 'lamp__retain', nil, { alpha = 100 })");
	tovanui::Object* lamp = this->sceneObject("lamp__retain");
	this->run("function takeLamp() object.create('ImageBox', 'lamp__retain', nil, { alpha = 7 }) end");
	Session::activeScene->reset();
	// The pointer found after the reset is the one from before, and the alpha stays at its first
	// value of 100.
	EXPECT_EQ(this->sceneObject("lamp__retain"), lamp) << "the same object, not a new one";
	EXPECT_EQ(lamp->getParent(), Session::activeScene->getRootObject());
	EXPECT_EQ(lamp->getAlpha(), 100) << "the properties table is not applied again";

	// A retained object the script destroys is forgotten by the scene too.
	this->run("function takeLamp() object.destroy('lamp__retain') end");
	Session::activeScene->reset();
	EXPECT_EQ(this->sceneObject("lamp__retain"), nullptr);
	this->run("function takeLamp() end");
	Session::activeScene->reset();
}

TEST_F(LuaObjectTest, ClonesCopyObjectsUnderAParent)
{
	this->switchTo("intro.hall");
	this->run("box = object.create('ImageBox', 'box', nil, { x = 5, alpha = 9 })");
	this->run("object.create('MoverX', 'mover', box, {})");
	std::string name = this->global("object.clone(box).__name");
	EXPECT_EQ(name.rfind("intro.ImageBox", 0), 0u) << name;
	// Drops the 6 characters of "intro." so the name can be looked up within the chapter.
	tovanui::Object* copy = this->sceneObject(name.substr(6).c_str());
	ASSERT_NE(copy, nullptr);
	EXPECT_EQ(copy->getParent(), Session::activeScene->getRootObject());
	EXPECT_EQ(copy->getX(), 5.0f);
	// The mover under box is not carried into the copy.
	EXPECT_TRUE(copy->getChildren().empty()) << "children are not copied";
	// An explicit parent and name place the copy under the interface root.
	this->run("object.clone(box, 'ui.root', 'copy')");
	EXPECT_EQ(this->chapter("ui")->findOwnObject("copy")->getParent(), this->ui->getRootObject());

	// Summed over both datasets, since failed clones could leave members in either.
	size_t before = this->members("intro") + this->members("ui");
	EXPECT_FALSE(this->errorOf("object.clone(box, 'ui.root', 'copy')").empty()) << "a taken name";
	EXPECT_NE(this->errorOf("object.clone('mover')").find("object.clone() supports only object types, 'mover' is of class 'MoverX'"), std::string::npos);
	// Cloning into an animator as parent is refused with a class mismatch.
	EXPECT_NE(this->errorOf("object.clone(box, 'mover')").find("Class mismatch"), std::string::npos);
	// ui.root has no parent of its own to attach a copy to.
	EXPECT_NE(this->errorOf("object.clone('ui.root')").find("Unable to attach Container object, parent not found."), std::string::npos);
	EXPECT_NE(this->errorOf("object.clone(box, nil, 'x', 4)").find("Error calling clone(object, ?, string) with 4 arguments, function expects 0 to 3 arguments."),
		std::string::npos);
	EXPECT_EQ(this->members("intro") + this->members("ui"), before);
}

TEST_F(LuaObjectTest, TheEngineRootsCannotBeDestroyed)
{
	this->switchTo("intro.hall");
	this->run("object.create('ImageBox', 'box', nil, {}) object.create('ImageBox', 'inner', 'box', {})");
	const std::string sceneRoot = "ObjectDestructor trying to destroy scene root object, operation not allowed!";
	const std::string viewport = "ObjectDestructor trying to destroy KELM Viewport object, operation not allowed!";
	const std::string uiRoot = "ObjectDestructor trying to destroy UI root object, operation not allowed!";
	struct Case
	{
		const char* code;
		std::string error;
	};
	// While a scene is active every one of these engine roots, the interface ones included, is
	// refused with the scene-root text.
	const std::vector<Case> cases = {
		{ "object.destroy('ui.root')", sceneRoot },
		{ "object.destroy('ui.kelm')", sceneRoot },
		{ "object.destroy('hall_sceneRootObject')", sceneRoot },
		{ "object.destroyChildren('ui.root')", sceneRoot },
		{ "object.destroyChildren('ui.kelm')", sceneRoot },
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(this->errorOf(c.code), positioned(c.code, c.error)) << c.code;
	}
	// Without a scene the next root in the way is named.
	EXPECT_EQ(this->errorOf("object.destroy('ui.kelm')"), positioned("object.destroy('ui.kelm')", sceneRoot));
	EXPECT_NE(this->sceneObject("box"), nullptr);

	// Children of an ordinary object go, inner among them.
	this->run("object.destroyChildren('box')");
	EXPECT_EQ(this->sceneObject("inner"), nullptr);
	// The scene root's children can be destroyed, while the root itself stays.
	this->run("object.destroyChildren('hall_sceneRootObject')");
	EXPECT_EQ(this->sceneObject("box"), nullptr) << "a scene's own objects may go";
	EXPECT_NE(Session::activeScene->getRootObject(), nullptr);

	// With the scene deactivated and cleared, the next protected root in the way is the viewport.
	Session::activeScene->deactivate(false);
	Session::activeScene = nullptr;
	EXPECT_EQ(this->errorOf("object.destroy('ui.kelm')"), positioned("object.destroy('ui.kelm')", viewport));
	EXPECT_EQ(this->errorOf("object.destroy('ui.root')"), positioned("object.destroy('ui.root')", viewport));
	// With the viewport taken off, the interface root itself is named.
	this->ui->getRootObject()->removeChild(Session::viewport);
	EXPECT_EQ(this->errorOf("object.destroy('ui.root')"), positioned("object.destroy('ui.root')", uiRoot));
	// Puts the viewport back under the interface root.
	this->ui->getRootObject()->addChild(Session::viewport);
}

TEST_F(LuaObjectTest, PropertiesAreTypedAndChecked)
{
	this->switchTo("intro.hall");
	this->run("box = object.create('ImageBox', 'box', nil, {})");
	EXPECT_EQ(this->global("type(object.getProperty(box, 'x'))"), "number");
	EXPECT_EQ(this->global("type(object.getProperty(box, 'visible'))"), "boolean");
	EXPECT_EQ(this->global("type(object.getProperty(box, 'name'))"), "string");
	EXPECT_EQ(this->global("object.getProperty(box, 'type')"), "ImageBox");
	EXPECT_EQ(this->global("tostring(object.getProperty('ui.root', 'parent'))"), "nil");
	EXPECT_EQ(this->global("tostring(object.getProperty(box, 'nothing'))"), "nil");
	// Maps each listed property name to its index, so names outside the list read as nil.
	this->run("names = {} for i, n in ipairs(object.getProperties(box)) do names[n] = i end");
	EXPECT_EQ(this->global("names.x ~= nil and names.rect ~= nil and names.h ~= nil"), "true");
	EXPECT_EQ(this->global("tostring(names.position) .. tostring(names.size)"), "nilnil");

	this->run("object.setProperty(box, 'visible', false)");
	EXPECT_FALSE(this->sceneObject("box")->isVisible());
	// A numeric string is converted for a number property.
	this->run("object.setProperty(box, 'x', '7.5')");
	EXPECT_EQ(this->sceneObject("box")->getX(), 7.5f);
	// Numbers reach the object as Lua writes them.
	for (const char* number : { "0.1", "1e+20", "-3", "123456789012345", "1.2345678901235e-05", "2^53", "1/3" })
	{
		this->run(std::string("box.tag = ") + number);
		// Both sides get a "|" appended, so the tag must equal Lua's own tostring of the number
		// exactly, to its last character.
		EXPECT_EQ(this->sceneObject("box")->getTag() + "|", this->global(std::string("tostring(") + number + ") .. '|'"));
	}
	struct Case
	{
		const char* code;
		std::string error;
	};
	// NaN from 0/0 and the string 'inf' are refused alike; nil and table values fail at stack
	// index 3, the value's place in a field assignment.
	const std::vector<Case> cases = {
		{ "object.setProperty(box, 'x', 0/0)", "setObjectProperty failed setting property 'x' for object 'intro.box', NaN/INF value passed." },
		{ "object.setProperty(box, 'x', 'inf')", "setObjectProperty failed setting property 'x' for object 'intro.box', NaN/INF value passed." },
		{ "object.setProperty(box, 'nothing', 1)", "setObjectProperty failed, property 'nothing' doesn't exist in object intro.box" },
		{ "box.x = nil", "C++ interface: Unable to convert nil to string at stack index 3" },
		{ "box.x = {}", "C++ interface: Unable to convert table to string at stack index 3" },
		{ "object.setProperty(box, 'x')", "Error calling object.setProperty(object, string, ?) with 2 arguments, function expects 3 arguments)" },
		{ "object.getProperty(box, {})", "Error calling object.getProperty(object, string), passed argument 2 as a table, expected string" },
		{ "object.getBoundingRect()", "Error calling object.getBoundingRect(object, [object]) with 0 arguments, function expects 1 to 2 arguments)" },
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(this->errorOf(c.code), positioned(c.code, c.error)) << c.code;
	}
	// A value the object throws on comes back with the property, value and object named, followed
	// by a bracketed detail.
	std::string thrown = this->errorOf("object.setProperty(box, 'color', 'zz')");
	EXPECT_NE(thrown.find("Error while setting object property 'color: zz' to object 'box'.\n["), std::string::npos) << thrown;
}

TEST_F(LuaObjectTest, DerivedValuesOfARotatedParent)
{
	this->switchTo("intro.hall");
	this->run("parent = object.create('ImageBox', 'parent', nil, { x = 100, y = 50, w = 40, h = 20 })");
	this->run("child = object.create('ImageBox', 'child', parent, { x = 10, y = 4, w = 6, h = 2, alpha = 128 })");
	// Unrotated, derived values add the parent's position: 100 + 10 = 110 and 50 + 4 = 54.
	EXPECT_EQ(this->global("child.derived_x .. ',' .. child.derived_y"), "110,54");
	// Half of the child's size is added: 110 + 6 / 2 = 113 and 54 + 2 / 2 = 55.
	EXPECT_EQ(this->global("child.derived_center_x .. ',' .. child.derived_center_y"), "113,55") << "unrotated: position plus half the size";
	EXPECT_EQ(this->global("child.derived_alpha"), "128");
	// A derived name with no matching property reads as 0.
	EXPECT_EQ(this->global("child.derived_other"), "0");

	tovanui::Object* parent = this->sceneObject("parent");
	parent->setAngle(90.0f);
	// Rotation about the parent's top-left corner, so the pivot stays put.
	parent->setCenter(vekta::Vector2(0.0f, 0.0f));
	// The parent's bounds turned about its top-left pivot: the top edge runs along +y on
	// screen, the left edge along -x.
	vekta::Rectangle bounds = parent->getBoundingRect();
	vekta::Vector2 topLeft(bounds.x, bounds.y);
	vekta::Vector2 along = (vekta::Vector2(bounds.x + bounds.width, bounds.y) - topLeft).rotated(-90.0f).normalized();
	vekta::Vector2 down = (vekta::Vector2(bounds.x, bounds.y + bounds.height) - topLeft).rotated(-90.0f).normalized();
	// The child's offset of 10 along the turned top edge and 4 along the turned left edge, from
	// the turned top-left corner.
	vekta::Vector2 expected = topLeft + along * 10.0f + down * 4.0f;
	EXPECT_NEAR(std::stof(this->global("child.derived_center_x")), expected.x, 0.001f);
	EXPECT_NEAR(std::stof(this->global("child.derived_center_y")), expected.y, 0.001f);
	EXPECT_EQ(this->global("child.derived_angle"), "90");

	this->run("object.create('MoverX', 'mover', parent, {})");
	// Animators have no geometry, so derived values and bounds are refused for them.
	EXPECT_NE(this->errorOf("return object.getProperty('mover', 'derived_x')").find("Class mismatch"), std::string::npos);
	EXPECT_NE(this->errorOf("object.getBoundingRect('mover')").find("Class mismatch"), std::string::npos);
	// An animator given as root does not change the bounds.
	EXPECT_EQ(this->global("object.getBoundingRect(child, 'mover').w"), this->global("object.getBoundingRect(child).w")) << "an animator root counts as none";
	EXPECT_EQ(this->global("object.getDerivedScale(child, child).x"), "1");
	EXPECT_EQ(this->global("object.getDerivedAlpha(child, child)"), "128");

	Session::activeScene->deactivate(false);
	Session::activeScene = nullptr;
	tovanui::Object* box = new tovanui::Object("loose");
	this->chapter("intro")->registerObjects(box);
	// A loose object registered in intro still needs an active scene for its derived values.
	EXPECT_NE(this->errorOf("return object.getProperty('intro.loose', 'derived_x')").find("there's no active scene."), std::string::npos);
	// The loose object is registered straight into the chapter, so it is taken out of it here.
	this->chapter("intro")->destroyObjects(box);
}

// The dynamic animators an animation call leaves on the object, by class, in order.
static std::string dynamicAnimators(tovanui::Object* object)
{
	// Joins class names with spaces and marks each one that has a delay with "+": an immediate
	// MoverX and one delayed by 1 give "MoverX MoverX+".
	std::string result;
	for (tovanui::Animator* animator : object->getDynamicAnimators())
	{
		result += (result.empty() ? "" : " ") + std::string(animator->getClassName()) + (animator->getDelay() > 0.0f ? "+" : "");
	}
	return result;
}

TEST_F(LuaObjectTest, AnimationCallsReplaceOrQueue)
{
	this->switchTo("intro.hall");
	this->run("box = object.create('ImageBox', 'box', nil, { w = 10, h = 10 })");
	tovanui::Object* box = this->sceneObject("box");
	struct Case
	{
		const char* calls;
		const char* animators;
	};
	// An undelayed call, or a delay of 0, replaces the running animator of its class; a positive
	// delay queues a second one; move, resize and scale make an X and a Y animator each.
	const std::vector<Case> cases = {
		{ "box:moveX(100, 2) box:moveX(50, 2)", "MoverX" },
		{ "box:moveX(100, 2) box:moveX(50, 2, 0)", "MoverX" },
		{ "box:moveX(100, 2) box:moveX(50, 2, 1)", "MoverX MoverX+" },
		{ "box:moveY(100, 2)", "MoverY" },
		{ "box:move(1, 2, 3) box:move(1, 2, 3)", "MoverX MoverY" },
		{ "box:move(1, 2, 3, 0.5)", "MoverX+ MoverY+" },
		{ "box:resizeX(5, 1) box:resizeY(5, 1) box:resize(1, 2, 3)", "ResizerX ResizerY" },
		{ "box:resize(1, 2, 3, 1)", "ResizerX+ ResizerY+" },
		{ "box:scaleX(2, 1) box:scaleY(2, 1)", "ScalerX ScalerY" },
		{ "box:scale(2, 1) box:scale(3, 1)", "ScalerX ScalerY" },
		{ "box:scale(2, 1, 2)", "ScalerX+ ScalerY+" },
		{ "box:rotate(90, 1) box:rotate(45, 1)", "Rotator" },
		{ "box:fade(0, 1) box:fade(255, 1, 1)", "AlphaChanger AlphaChanger+" },
	};
	for (const Case& c : cases)
	{
		// All animations are stopped, so each case starts from an object with none.
		box->moveStop();
		box->resizeStop();
		box->scaleStop();
		box->rotateStop();
		box->fadeAlphaStop();
		this->run(c.calls);
		EXPECT_EQ(dynamicAnimators(box), c.animators) << c.calls;
	}

	// The alpha keeps the low byte of the truncated number.
	for (const auto& fade : std::vector<std::pair<const char*, int>>{ { "300", 44 }, { "-1", 255 }, { "255.9", 255 }, { "256", 0 } })
	{
		box->fadeAlphaStop();
		box->setAlpha(128);
		this->run(std::string("box:fade(") + fade.first + ", 10)");
		for (int i = 0; i < 3; ++i)
		{
			box->update(0.1f);
		}
		EXPECT_EQ(box->getAlpha(), fade.second) << fade.first;
	}
	EXPECT_EQ(this->global("box:isAnimated()"), "false");
	this->run("box:moveX(300, 1)");
	EXPECT_EQ(this->global("box:isAnimated()"), "true");

	this->run("object.create('MoverX', 'mover', box, {})");
	// Animators cannot themselves be animated.
	EXPECT_EQ(this->errorOf("object.fade('mover', 1, 1)"),
		positioned("object.fade('mover', 1, 1)", "Trying to animate object type 'MoverX', animator types cannot be animated."));
	// move needs at least the object, two coordinates and a duration.
	EXPECT_EQ(this->errorOf("object.move(box, 1, 2)"),
		positioned("object.move(box, 1, 2)", "Error calling object.move(object, number, number, number, [number]) with 3 arguments, function expects 4 to 5 arguments)"));
}

TEST_F(LuaObjectTest, EventsRunCodeOrFunctions)
{
	this->switchTo("intro.hall");
	this->run("box = object.create('ImageBox', 'box', nil, {})");
	// Given only code, the handler binds to Click, as the first trigger below shows.
	this->run("object.assignEvent(box, 'note(%s)')");
	// Arguments after the function are passed to it when the event fires, so 1 and 'a' give "1a".
	this->run("object.assignEvent(box, 'MouseDown', function(a, b) note(a .. b) end, 1, 'a')");
	this->run("object.assignEvent(box, 'Ping', 5)");
	size_t mark = gametest::journal().size();
	this->run("box:triggerEvent('Click') box:triggerEvent('MouseDown')");
	// Triggers are queued and their handlers run only in processEvents.
	EXPECT_EQ(gametest::journal().size(), mark) << "handlers wait for the queue";
	tovanui::processEvents();
	std::vector<std::string> tail(gametest::journal().end() - 2, gametest::journal().end());
	EXPECT_EQ(tail, (std::vector<std::string>{ "lua:box", "lua:1a" }));
	auto* ping = dynamic_cast<LuaInterface::LuaCallbackEvent*>(this->sceneObject("box")->getEvent("Ping"));
	ASSERT_NE(ping, nullptr);
	// A number given as the handler is kept as code text.
	EXPECT_EQ(ping->code, "5") << "a number is code too";

	// Binds to Click again, replacing the earlier code handler there.
	this->run("object.assignEvent(box, function(x) note('second ' .. x) end, 2)");
	this->run("box:triggerEvent('Click')");
	tovanui::processEvents();
	EXPECT_EQ(gametest::journal().back(), "lua:second 2") << "the handler of a name is replaced";

	// A handler that destroys its own object.
	this->run("object.assignEvent(box, 'Bye', function() object.destroy(box) note('gone') end)");
	this->run("box:triggerEvent('Bye')");
	tovanui::processEvents();
	// The handler runs to its end after destroying its own object.
	EXPECT_EQ(gametest::journal().back(), "lua:gone");
	EXPECT_EQ(this->sceneObject("box"), nullptr);

	this->run("box = object.create('ImageBox', 'box', nil, {})");
	struct Case
	{
		const char* code;
		std::string error;
	};
	const std::vector<Case> cases = {
		{ "object.assignEvent(box)", "object.assignEvent() expecting at least 2 arguments, got 1" },
		{ "object.assignEvent(box, {})", "object.assignEvent() expects either code as a string or a function with arguments, got table" },
		{ "object.assignEvent(box, 'Click', true)", "object.assignEvent() expects either code as a string or a function with arguments, got boolean" },
		{ "object.triggerEvent(box)", "Error calling object.triggerEvent(object, string) with 1 arguments, function expects 2 arguments)" },
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(this->errorOf(c.code), positioned(c.code, c.error)) << c.code;
	}
	// A fresh box after the failed calls must have no handler at all.
	EXPECT_TRUE(this->sceneObject("box")->getEvents().empty()) << "failed calls register nothing";
}

TEST_F(LuaObjectTest, ChildrenAncestorsAndThePointSearch)
{
	this->switchTo("intro.hall");
	this->run("box = object.create('ImageBox', 'box', nil, { x = 100, y = 100, w = 100, h = 50 })");
	this->run("object.create('MoverX', 'mover', box, {})");
	// b starts at x 50, so inside box a covers local x 0 to 50 and b 50 to 100.
	this->run("a = object.create('ImageBox', 'a', box, { w = 50, h = 50 }) b = object.create('ImageBox', 'b', box, { x = 50, w = 50, h = 50 })");
	EXPECT_EQ(this->global("#object.children(box)"), "3");
	// children lists objects before animators.
	EXPECT_EQ(this->global("object.children(box)[3].__name"), "intro.mover") << "animators after objects";
	EXPECT_EQ(this->global("object.childrenObjects(box)[2].__name"), "intro.b");
	EXPECT_EQ(this->global("object.childrenAnimators(box)[1].__name"), "intro.mover");
	EXPECT_EQ(this->global("#object.children(a)"), "0");
	// The second argument is the ancestor; the scene root hangs under ui.root, and an object is
	// not its own ancestor.
	EXPECT_EQ(this->global("object.isAncestor(a, 'ui.root')"), "true");
	EXPECT_EQ(this->global("object.isAncestor(a, a)"), "false");
	EXPECT_EQ(this->global("object.isAncestor(box, a)"), "false");
	EXPECT_EQ(this->errorOf("object.childrenObjects()"),
		positioned("object.childrenObjects()", "Error calling object.childrenObejcts(object) with 0 arguments, function expects 1 arguments)"));
	EXPECT_EQ(this->errorOf("object.isAncestor(a)"), positioned("object.isAncestor(a)", "Error calling isAncestor(object, object) with 1 arguments, function expects 2 arguments)"));

	// Points are in box's own coordinates: (75, 25) lies in b and (0, 0) in a, while (500, 25) is
	// outside every child.
	EXPECT_EQ(this->global("object.getChildUnderPoint(box, 75, 25).__name"), "intro.b");
	EXPECT_EQ(this->global("object.getChildUnderPoint(box, 0, 0).__name"), "intro.a");
	EXPECT_EQ(this->global("tostring(object.getChildUnderPoint(box, 500, 25))"), "nil");
	this->run("box.w = 0");
	// With box's width at 0 the point search finds nothing, even though a keeps its own width.
	EXPECT_EQ(this->global("tostring(object.getChildUnderPoint(box, 0, 0))"), "nil") << "a flat object has no inside";
	EXPECT_NE(this->errorOf("object.getChildUnderPoint('mover', 0, 0)").find("Class mismatch"), std::string::npos);
}

TEST_F(LuaObjectTest, FocusIsOneObjectAcrossDatasets)
{
	this->switchTo("intro.hall");
	this->run("box = object.create('ImageBox', 'box', nil, {}) edit = object.create('EditBox', 'edit', 'ui.root', {})");
	this->run("object.assignEvent(box, 'FocusLost', 'note(\"lost \" .. %s)')");
	EXPECT_EQ(this->global("tostring(object.getFocusedObject())"), "nil");
	this->run("object.setFocus(box)");
	EXPECT_EQ(this->global("object.getFocusedObject().__name"), "intro.box");
	this->run("object.setFocus(edit)");
	// Focus on the ui object clears the intro chapter's focus, so only one object holds it.
	EXPECT_EQ(this->chapter("intro")->getFocusedObject(), nullptr);
	EXPECT_EQ(this->chapter("ui")->getFocusedObject(), this->chapter("ui")->findOwnObject("edit"));
	EXPECT_EQ(this->global("object.getFocusedObject().__name"), "ui.edit");
	tovanui::processEvents();
	// Losing focus queues box's FocusLost handler.
	EXPECT_EQ(gametest::journal().back(), "lua:lost box");

	this->run("object.create('MoverX', 'mover', box, {})");
	EXPECT_NE(this->errorOf("object.setFocus('mover')").find("Class mismatch"), std::string::npos);
}

TEST_F(LuaObjectTest, CustomAnimatorsCallTheirScriptFunction)
{
	this->switchTo("intro.hall");
	this->run("calls = {} function wave(name, t) calls[#calls + 1] = name return 5 end");
	this->run("box = object.create('ImageBox', 'box', nil, { x = 10 })");
	this->run("object.create('MoverX', 'waver', box, { custom_func = 'wave', periods = -1 })");
	tovanui::Object* box = this->sceneObject("box");
	// With x at 10 the returned 5 makes 15, and the function gets the animator's qualified name.
	box->update(0.1f);
	EXPECT_EQ(box->getX(), 15.0f) << "the result is added to the offset";
	EXPECT_EQ(this->global("calls[1]"), "intro.waver");

	this->run("function wave() return 1, 2 end");
	// The inner catch checks the message and rethrows, so EXPECT_THROW still sees the exception
	// type.
	EXPECT_THROW({
		try
		{
			box->update(0.1f);
		}
		catch (const quarn::exception& e)
		{
			EXPECT_NE(std::string(e.getMessage()).find("Custom animator function must return exactly one value!, animator: waver"), std::string::npos);
			throw;
		}
	}, quarn::exception);

	// A name with quotes reaches the function as a value, never as code.
	this->run("function wave(name) seen = name return 0 end");
	// The Lua long bracket keeps both quote characters in the name.
	this->run("object.create('MoverX', [[we'ird\"]], box, { custom_func = 'wave', periods = -1 })");
	box->update(0.1f);
	EXPECT_EQ(this->global("seen"), "intro.we'ird\"");

	Scene* scene = Session::activeScene;
	// With no active scene the custom function cannot be reached, so the update throws; the scene
	// is put back afterwards.
	Session::activeScene = nullptr;
	EXPECT_THROW(box->update(0.1f), quarn::exception) << "no scene to call into";
	Session::activeScene = scene;
}
