/*
 * Registers the "debug" font from a fixed system font file at a fixed size, unless a renderer is
 * missing or the font already exists; a file that cannot be loaded is logged and leaves no font.
 */
#include "debug/DebugServices.h"

#include <fenro/Renderer.h>
#include <fenro/fenro.h>
#include <fenrottf/FontTtf.h>
#include <quarn/qlog.h>

void DebugUI::createDebugFont()
{
	static const char* path = "/usr/share/fonts/truetype/inconsolata/Inconsolata.otf";
	if (fenro::renderer == nullptr || fenro::renderer->hasFont("debug"))
	{
		return;
	}
	try
	{
		fenro::renderer->registerFont(new fenrottf::FontTtf(path, "debug", 20.0f, 1.0f), false);
	}
	catch (const quarn::exception& e)
	{
		qlog::error("kelm", "Unable to create the debug font from " + qstr(path) + ": " + e.getMessage());
	}
}
