#pragma once
// Fixture of the picture tests whose widgets draw text: the GUI library, the text renderer
// with the TrueType font "mono" (Inconsolata, 16 pixels), and the game data folder put back
// after the test.

#include <fenro/Renderer.h>
#include <fenro/fenro.h>
#include <fenrottf/FontTtf.h>
#include <fenrottf/fenrottf.h>
#include <quarn/Resource.h>
#include <tovanui/tovanui.h>

#include "picture_test_support.h"

class TextPictureTest : public PictureTest
{
protected:
	qstr savedCwd;

	TextPictureTest(const char* title, int width, int height) : PictureTest(title, width, height) { }

	void SetUp() override
	{
		PictureTest::SetUp();
		if (this->HasFatalFailure())
		{
			return;
		}
		tovanui::init();
		fenro::init();
		fenrottf::init();
		fenro::renderer->registerFont(new fenrottf::FontTtf("/usr/share/fonts/truetype/inconsolata/Inconsolata.otf", "mono", 16.0f, 1.0f));
		this->savedCwd = quarn::Resource::getCwd();
	}

	void TearDown() override
	{
		tovanui::destroy();
		fenrottf::destroy();
		fenro::destroy();
		quarn::Resource::setCwd(this->savedCwd);
		PictureTest::TearDown();
	}
};
