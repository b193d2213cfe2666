#pragma once
// A font whose glyphs FreeType renders on demand from a TrueType or OpenType file, from
// bytes in memory or from an installed font, packed row by row into 1024 x 1024 pages.

#include <chrono>
#include <memory>
#include <vector>

#include <fenro/Font.h>
#include <quarn/Stream.h>
#include <quarn/qarray.h>
#include <quarn/qstr.h>

namespace tovan
{
	class Texture;
}

namespace fenrottf
{
	class FontTtf : public fenro::Font
	{
	public:
		// Side of a page texture.
		static const int PAGE_SIZE = 1024;
		// Seconds a font whose first page could not be made waits before trying again:
		// layout asks for glyphs one by one, and each try makes and fills whole pages.
		static float pageRetrySeconds;

		// From a game resource or disk file (an installed font's file when it is ""), with
		// the descender taken from the font; a line height of 0 means the height.
		FontTtf(const qstr& fontFilename, const qstr& name, float height, float scale, float lineHeight = 0.0f);
		// The same with a fixed descender.
		FontTtf(const qstr& fontFilename, const qstr& name, float height, float scale, float lineHeight, float descender);
		// From the bytes of fontData (copied), with a fixed descender.
		FontTtf(quarn::Stream& fontData, const qstr& name, float height, float scale, float lineHeight, float descender);
		~FontTtf() override;

		// The page holding the glyph, rendering it first when needed; null when the font
		// lacks it.
		tovan::Texture* getTexture(unsigned int code) override;
		// Renders the glyph when needed; false when the font lacks it.
		bool hasChar(unsigned int code) override;

		qstr getFontFilename() const { return this->fontFilename; }

	protected:
		int penX = 0;
		int penY = 0;
		int rowHeight = 0;
		// Size of the newest page.
		int pageWidth = 0;
		int pageHeight = 0;
		// Where the newest page's main-memory pixels differ from the device's: glyphs are
		// written there and uploaded together when the page is next asked for.
		int dirtyLeft = 0;
		int dirtyTop = 0;
		int dirtyRight = 0;
		int dirtyBottom = 0;
		qstr fontFilename;
		// The bytes of a font from memory; FreeType reads the face from them.
		quarn::Stream fontStream;
		// The open file of a font from a file, which FreeType reads through as it needs it.
		struct FileSource;
		std::unique_ptr<FileSource> fileSource;
		// Coverage of a glyph whose bitmap needs converting, kept between glyphs.
		std::vector<unsigned char> coverage;
		// Pages replaced after a device loss they could not recover from; kept until the
		// font is deleted, since drawn results may still point to them.
		qarray<tovan::Texture*> retiredTextures;
		// The texture unload count when every page was last found loaded.
		unsigned long checkedUnloads = ~0ul;
		// When the last failed attempt at a first page was made (long ago when none failed).
		std::chrono::steady_clock::time_point pageFailedAt;

		void _load();
		// Forgets the font's bytes or file after a face could not be made from them.
		void _dropFontData();
		// Restores lost pages; when that fails, starts over with fresh pages.
		void _checkTextures();
		// A new page with the basic set (U+0020 to U+007F) rendered into it.
		void _loadBasicCharacters();
		// A new transparent page texture; null (logged) when none can be made.
		tovan::Texture* _createTexture();
		// Appends a page with a new texture; false when none can be made.
		bool _addPage();
		bool _addCharacterBitmap(unsigned int code, bool quiet);
		// Copies a glyph's coverage into the page, leaving the upload to _uploadDirty when
		// the page keeps its pixels in main memory.
		bool _writeGlyph(tovan::Texture* texture, int x, int y, int width, int height, const unsigned char* pixels);
		// Uploads the newest page's glyphs written since its last upload.
		void _uploadDirty();
	};
}
