#pragma once
// The more-games screen's font "pellar": a TrueType font from the system folder's "fonts",
// chosen by the GUI library's localization.

#include <quarn/qstr.h>

namespace fenro
{
	class Font;
}

namespace pellar
{
	// The name the font is registered under.
	extern const qstr fontName;

	// One row of the choice: the file in the fonts folder and the font's metrics.
	struct FontChoice
	{
		qstr file;
		float height;
		float scale;
		float lineHeight;
		// False: the font keeps its own descender.
		bool hasDescender;
		float descender;
	};

	// The choice for a localization, by its first letters ("ru", "ja", "ko", "zh", else the default).
	FontChoice chooseFont(const qstr& localization);

	// Makes the font "pellar" from a file path and a choice; the caller registers it. The
	// default builds a TrueType font; tests put their own in.
	typedef fenro::Font* (*FontFactory)(const qstr& path, const FontChoice& choice);
	extern FontFactory fontFactory;
	fenro::Font* createTrueTypeFont(const qstr& path, const FontChoice& choice);

	// Registers the screen's font, not as the default font: nothing without a system path,
	// while a font "pellar" is registered or while no screen exists; a warning when the fonts
	// folder is missing. A file that fails to load raises the text library's error.
	void loadFont();
}
