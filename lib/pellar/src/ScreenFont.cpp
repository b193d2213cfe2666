/*
 * Picks the TrueType font registered as "pellar" for the more-games screen and loads it.
 * chooseFont maps a localization prefix to a font file and its metrics. loadFont gives up quietly
 * unless the system path, its "fonts" folder, a renderer and the more-games screen are all there
 * and no font of that name is registered yet. It then builds the font through fontFactory and
 * registers it.
 */
#include "pellar/ScreenFont.h"

#include <fenro/Renderer.h>
#include <fenro/fenro.h>
#include <fenrottf/FontTtf.h>
#include <quarn/qlog.h>
#include <quarn/qrdir.h>
#include <tovanui/tovanuiMain.h>

#include "pellar/Library.h"
#include "pellar/MoreGamesScreen.h"

namespace pellar
{
	const qstr fontName = "pellar";
	// A pointer rather than a direct call, so another factory can replace createTrueTypeFont,
	// which is the default.
	FontFactory fontFactory = &createTrueTypeFont;

	FontChoice chooseFont(const qstr& localization)
	{
		// startsWith matches whole locale names too, so "ru_RU" takes this branch.
		if (localization.startsWith("ru"))
		{
			return { "ptsans.ttf", 60.0f, 1.0f, 60.0f, true, 4.0f };
		}
		if (localization.startsWith("ja"))
		{
			return { "ume-tgs5.ttf", 44.0f, 1.0f, 44.0f, false, 0.0f };
		}
		if (localization.startsWith("ko"))
		{
			return { "UnDotum.ttf", 60.0f, 1.0f, 60.0f, true, 4.0f };
		}
		if (localization.startsWith("zh"))
		{
			return { "simhei.ttf", 50.0f, 1.0f, 50.0f, false, 0.0f };
		}
		// Any other localization, the empty one included, falls back to this font.
		return { "SourceSansPro-Regular.ttf", 60.0f, 1.0f, 60.0f, true, 4.0f };
	}

	fenro::Font* createTrueTypeFont(const qstr& path, const FontChoice& choice)
	{
		// The descender argument is passed only when the choice sets hasDescender; otherwise
		// FontTtf's shorter constructor is used.
		if (choice.hasDescender)
		{
			return new fenrottf::FontTtf(path, fontName, choice.height, choice.scale, choice.lineHeight, choice.descender);
		}
		return new fenrottf::FontTtf(path, fontName, choice.height, choice.scale, choice.lineHeight);
	}

	void loadFont()
	{
		qstr systemPath = getSystemPath();
		if (systemPath.empty())
		{
			return;
		}
		qstr fonts = systemPath + "/fonts";
		if (!qrdir::exists(fonts, true))
		{
			qlog::warn(logTag, "Fonts Path could not be found: " + fonts);
			return;
		}
		// An already registered "pellar" font is left in place, so calling loadFont again neither
		// replaces it nor registers it twice.
		if (fenro::renderer == nullptr || fenro::renderer->hasFont(fontName) || !hasMoreGamesScreen())
		{
			return;
		}
		FontChoice choice = chooseFont(tovanui::getLocalization());
		fenro::Font* font = fontFactory(fonts + "/" + choice.file, choice);
		if (font != nullptr)
		{
			fenro::renderer->registerFont(font, false);
		}
	}
}
