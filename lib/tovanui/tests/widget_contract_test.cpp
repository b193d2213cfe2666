// What the library relies on of the widget classes; holds for the stand-ins and the real widgets.

#include <gtest/gtest.h>
#include <tovanui/tovanui.h>

#include "support.h"

using namespace tovanui;

TEST_F(GuiTest, EveryRegisteredWidgetNameCreatesItsClass)
{
	const char* classNames[] =
	{
		"CallbackObject", "ColoredQuad", "Container", "EditBox", "GridView", "GridViewCell", "GridViewRow",
		"GridViewRowTemplate", "ImageBox", "ImageButton", "Label", "ListBox", "ListBoxItem", "OptionButton",
		"ProgressBar", "ProgressCircle", "ScrollArea", "ScrollBarButtonBackground", "ScrollBarButtonBackward",
		"ScrollBarButtonForward", "ScrollBarButtonSlider", "ScrollBarH", "ScrollBarV", "TreeView",
		"TreeViewExpander", "TreeViewImage", "TreeViewLabel", "TreeViewNode", "TextImageButton", "ToggleButton",
	};
	EXPECT_EQ(objectFactories.size(), sizeof(classNames) / sizeof(classNames[0]));
	for (const char* className : classNames)
	{
		SCOPED_TRACE(className);
		Object* object = createObject(className, "made");
		ASSERT_NE(object, nullptr);
		EXPECT_EQ(object->getClassName(), className);
		EXPECT_EQ(object->getName(), "made");
		Object* copy = object->clone();
		EXPECT_EQ(copy->getClassName(), className);
		delete copy;
		delete object;
		// Registering the name again is refused with the factory-exists error.
		try
		{
			registerObjectFactory(className, objectFactories[className]);
			FAIL();
		}
		catch (const _ObjectFactoryExistsException& e)
		{
			EXPECT_EQ(e.getMessage(), std::string("[tovanui:290] Object factory named '") + className + "' already exists");
		}
	}
	Object* box = createObject("ImageBox", "box");
	EXPECT_NE(dynamic_cast<ImageBox*>(box), nullptr);
	delete box;
}

TEST_F(GuiTest, ImageBoxShowsImagesByName)
{
	Dataset* menu = new Dataset("", "menu");
	Dataset* other = new Dataset("", "other");
	Image* logo = new Image(nullptr, "logo", vekta::Rectangle(0.0f, 0.0f, 64.0f, 32.0f));
	menu->registerImage(logo);
	Image* icon = new Image(nullptr, "icon.png", vekta::Rectangle(0.0f, 0.0f, 16.0f, 8.0f));
	other->registerImage(icon);
	ImageBox* box = (ImageBox*)createObject("ImageBox", "box");
	menu->registerObjects(box);
	EXPECT_EQ(box->getImage(), nullptr);
	EXPECT_TRUE(box->getUsedImages().empty());

	// A box without a size takes the image's, with no "Resized".
	EXPECT_TRUE(box->trySetImageByName("logo"));
	EXPECT_EQ(box->getImage(), logo);
	EXPECT_EQ(box->getImageName(), "menu.logo");
	EXPECT_EQ(box->getSize(), vekta::Vector2(64.0f, 32.0f));
	EXPECT_EQ(box->getCenter(), vekta::Vector2(32.0f, 16.0f));
	EXPECT_EQ(box->getUsedImages().size(), 1u);
	qarray<BaseImage*> used;
	box->Object::getUsedImages(used);
	EXPECT_EQ(used.size(), 1u);

	// The stored name is the full one: the full name again changes nothing.
	EXPECT_FALSE(box->trySetImageByName("menu.logo"));
	EXPECT_TRUE(box->trySetImageByName("logo"));
	// Another dataset's image by dotted name, even with a dot in the image's own name; a box
	// with a size keeps it.
	EXPECT_TRUE(box->trySetImageByName("other.icon.png"));
	EXPECT_EQ(box->getImage(), icon);
	EXPECT_EQ(box->getSize(), vekta::Vector2(64.0f, 32.0f));
	EXPECT_TRUE(box->trySetImageByName("null"));
	EXPECT_EQ(box->getImage(), (Image*)menu->getNullImage());

	// A missing image raises and keeps the image shown.
	try
	{
		box->trySetImageByName("nope");
		FAIL();
	}
	catch (const _ResourceNotExistsException& e)
	{
		EXPECT_NE(e.getMessage().find("Image doesn't exist: 'nope' in dataset 'menu'"), std::string::npos);
	}
	EXPECT_EQ(box->getImage(), (Image*)menu->getNullImage());
	EXPECT_THROW(box->trySetImageByName("nowhere.logo"), _ResourceNotExistsException);

	box->setImage(nullptr);
	EXPECT_EQ(box->getImageName(), "null");
	EXPECT_EQ(box->getDebugColor(), tovan::Color(0, 0, 0, 0));
}
