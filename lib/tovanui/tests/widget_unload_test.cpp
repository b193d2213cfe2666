// Widgets showing images of another dataset: when that dataset unloads, every image they
// hold from it falls back, so that no state, frame or draw reaches a freed image.

#include "widget_test_support.h"

using namespace tovanui;

namespace
{
	// Every image property names either a "skin" image or the bare name 'normal'. The table below
	// expects the button's 'normal' to read back as 'ui.normal' after the unload.
	const char* const widgets =
		"<Object type='Container' name='root' x='0' y='0' w='400' h='300' center='0,0'>"
		" <Object type='ImageButton' name='button' x='0' y='0' w='50' h='20' center='0,0' image='normal'"
		"  hover_image='skin.a' pushed_image='skin.b' disabled_image='skin.c'/>"
		" <Object type='ToggleButton' name='toggle' x='0' y='30' w='50' h='20' center='0,0' image='skin.a' toggled='1'"
		"  toggled_image='skin.b' toggled_hover_image='skin.c' toggled_pushed_image='skin.a' toggled_disabled_image='skin.b'/>"
		" <Object type='TextImageButton' name='text' x='0' y='60' w='50' h='20' center='0,0' image='skin.a' hover_image='skin.b'/>"
		" <Object type='ProgressBar' name='bar' x='0' y='90' w='50' h='20' center='0,0' image='skin.a'"
		"  progress_image='skin.b' mask_image='skin.c' progress='0.5'/>"
		" <Object type='ProgressCircle' name='circle' x='0' y='120' w='50' h='50' center='0,0' image='normal'"
		"  progress_image='skin.b' mask_image='skin.c' progress='0.3'/>"
		"</Object>";
}

class WidgetUnloadTest : public WidgetTest
{
};

// Load the skin, then the layout, hover the button, unload the skin, check each property, run
// every widget through its states while drawing, and finally reload.
TEST_F(WidgetUnloadTest, EveryImageOfAnUnloadedDatasetFallsBack)
{
	std::filesystem::create_directories(this->path("skin"));
	kelmtest::writePng(this->path("skin/s.png"), 24, 8);
	// A 24x8 texture is split into three 8x8 images, a, b and c, side by side. The layout refers
	// to them as 'skin.a', 'skin.b' and 'skin.c'.
	std::ofstream(this->path("skin/skin.dts")) << "<Dataset><Texture filename='s' load_mode='immediate' prefix_images='false'>"
		"<Image name='a' rect='0,0,8,8'/><Image name='b' rect='8,0,8,8'/><Image name='c' rect='16,0,8,8'/>"
		"</Texture></Dataset>";
	// The skin is loaded before the layout, whose 'skin.*' names need it.
	Dataset* skin = new Dataset("skin/skin.dts", "skin");
	skin->load();
	this->load(widgets);
	ImageButton* button = this->object<ImageButton>("button");
	// Hovered: the button shows the other dataset's hover image when the dataset goes.
	this->frameAt(10.0f, 10.0f);
	EXPECT_EQ(button->getHoverImage(), skin->getImage("a"));
	// Created before the unload, so that the unload's log line is counted.
	LogListener log;
	skin->unload();
	EXPECT_GE(log.count("unloading dataset 'skin'"), 1);

	// Each property that held a skin image must read 'null'. The button's own image, from another
	// dataset, keeps its value.
	const struct { const char* object; const char* property; const char* value; } names[] = {
		{ "button", "image", "ui.normal" },
		{ "button", "hover_image", "null" },
		{ "button", "pushed_image", "null" },
		{ "button", "disabled_image", "null" },
		{ "toggle", "image", "null" },
		{ "toggle", "toggled_image", "null" },
		{ "toggle", "toggled_hover_image", "null" },
		{ "toggle", "toggled_pushed_image", "null" },
		{ "toggle", "toggled_disabled_image", "null" },
		{ "text", "hover_image", "null" },
		{ "bar", "image", "null" },
		{ "bar", "progress_image", "null" },
		{ "bar", "mask_image", "null" },
		{ "circle", "progress_image", "null" },
		{ "circle", "mask_image", "null" },
	};
	for (const auto& test : names)
	{
		// Streaming the object and property into the message names the failing row.
		EXPECT_EQ(this->object<Object>(test.object)->getProperty(test.property), test.value) << test.object << " " << test.property;
	}
	// Drawn at once, then through every state: nothing reaches the freed images.
	Object* root = this->object<Object>("root");
	root->drawTree();
	for (const char* name : { "button", "toggle", "text" })
	{
		SCOPED_TRACE(name);
		ImageButton* each = this->object<ImageButton>(name);
		// For example, the toggle at (0,30) gives (5,35), inside its 50x20 rect.
		vekta::Vector2 inside = each->getPosition() + vekta::Vector2(5.0f, 5.0f);
		this->frameAt(inside.x, inside.y);
		root->drawTree();
		// The button is pushed, then updated and drawn, then released and disabled, so each
		// state's image gets picked and drawn.
		EXPECT_TRUE(each->onMouseDown(1));
		root->update(0.0f);
		root->drawTree();
		each->onMouseUp(1);
		each->setEnabled(false);
		root->update(0.0f);
		root->drawTree();
		// After all these states, no image a widget still uses may come from the unloaded dataset.
		for (BaseImage* used : each->getUsedImages())
		{
			EXPECT_NE(used->getDataset(), skin);
		}
	}
	// The images of the dataset can be set again once it is back.
	skin->load();
	// After the reload, setting by name succeeds again and resolves to the dataset's image.
	EXPECT_TRUE(button->trySetHoverImageByName("skin.a"));
	EXPECT_EQ(button->getHoverImage(), skin->getImage("a"));
	EXPECT_TRUE(this->object<ProgressBar>("bar")->trySetProgressImageByName("skin.b"));
}
