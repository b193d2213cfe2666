#pragma once
// The TrueType plug-in of the text renderer: the FreeType library, the faces of the
// loaded fonts and the list of the system's installed fonts.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <quarn/qarray.h>
#include <quarn/qstr.h>

#include "fenrottf/FontTtf.h"

namespace fenrottf
{
	// Tag of every log line of this library.
	extern const qstr logTag;

	// Starts FreeType; a failure is logged and leaves the library unset.
	void init();
	// Releases every face and FreeType.
	void destroy();
	// The FreeType library; raises quarn::exception when the plug-in is not started.
	FT_Library getLibrary();

	// The names of the installed fonts, in name order ("Family" for the regular style,
	// "Family Style" for every style). The list is read once.
	qarray<qstr> getSystemFonts();
	// The file of an installed font by its exact name; "" when there is none.
	qstr getSystemFontFilename(const qstr& name);
	// The first folder the system keeps fonts in, with a trailing "/".
	qstr getSystemFontsPath();

	// Stores the font's face; a font that has one keeps it (logged).
	void addFace(FontTtf* font, FT_Face face);
	// Releases the font's face; a font without one is logged.
	void removeFace(FontTtf* font);
	// The font's face; null when it has none.
	FT_Face getFace(FontTtf* font);
}
