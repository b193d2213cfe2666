#pragma once
// Set-up shared by the TrueType tests: the plug-in started over the in-memory render
// system, and the fonts of Debian's packages.

#include <gtest/gtest.h>

#include <fenro/fenro.h>
#include <fenrottf/FontTtf.h>
#include <fenrottf/fenrottf.h>
#include <quarn/qlog.h>

#include "LogCapture.h"
#include "../../fenro/tests/TestRenderSystem.h"

static const char* const dejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
static const char* const wqyMicroHei = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

struct TtfTest : public ::testing::Test
{
	RenderScope scope;

	TtfTest()
	{
		fenro::init();
		fenrottf::init();
		// Pages that failed are tried again at once unless a test says otherwise.
		fenrottf::FontTtf::pageRetrySeconds = 0.0f;
	}

	~TtfTest() override
	{
		fenrottf::FontTtf::pageRetrySeconds = 1.0f;
		fenrottf::destroy();
		fenro::destroy();
		qlog::debugMode = false;
	}
};
