#pragma once
// The text renderer: the font registry, colour names, effect settings, the caches of
// finished results, and the markup, layout and drawing passes. Main thread only.

#include <unordered_set>

#include <quarn/qarray.h>
#include <quarn/qmap.h>
#include <quarn/qstr.h>
#include <tovan/Color.h>
#include <tovan/Vertex.h>
#include <vekta/Rectangle.h>
#include <vekta/Vector2.h>

#include "fenro/Cache.h"
#include "fenro/CacheEntry.h"
#include "fenro/FormatTag.h"
#include "fenro/Formatting.h"
#include "fenro/RenderLine.h"
#include "fenro/RenderText.h"

namespace tovan
{
	class Texture;
}

namespace fenro
{
	class Font;
	struct CharacterDefinition;

	class Renderer
	{
	public:
		Renderer();
		// Destroys every font and the caches.
		~Renderer();

		// --- Fonts ---

		// Stores the font under its name and takes ownership; it becomes the default when
		// there is none and allowDefault is set. A taken name raises _resource_already_exists.
		void registerFont(Font* font, bool allowDefault = true);
		// Removes the font from the registry without deleting it; the first remaining font
		// in name order becomes the default when it was the default. Raises
		// _resource_not_exists when the font is not registered.
		void unregisterFont(Font* font);
		// Unregisters and deletes the font; null raises quarn::exception.
		void destroyFont(Font* font);
		void destroyAllFonts();
		// The font for a name: "" is the default font; "name:scale" sets the font's lookup
		// scale, a plain name resets it to 1. Null when nothing matches.
		Font* getFont(const qstr& name);
		// Whether the exact name (or, for "", a default font) is registered.
		bool hasFont(const qstr& name);
		// "" clears the default; an unregistered name raises _resource_not_exists.
		void setDefaultFont(const qstr& name);
		qstr getDefaultFontName() const;
		qmap<qstr, Font*> getFonts() const { return this->fonts; }

		// --- Settings; each change empties the caches ---

		vekta::Vector2 getShadowOffset() const { return this->shadowOffset; }
		void setShadowOffset(const vekta::Vector2& value);
		float getBorderOffset() const { return this->borderOffset; }
		void setBorderOffset(float value);
		tovan::Color getShadowColor() const { return this->shadowColor; }
		tovan::Color getBorderColor() const { return this->borderColor; }
		// A word ends after every ideograph.
		bool getUseIdeographWords() const { return this->useIdeographWords; }
		void setUseIdeographWords(bool value);
		// The colour-name table: name to "RRGGBBAA".
		qmap<qstr, qstr> getColors() const { return this->colors; }

		// --- Caches ---

		// Empties the five caches, logging the size of each one that held entries.
		void clearCache();
		// Sets the limit of all five caches and trims them at once.
		void setCacheMaxSize(int maxSize);
		Cache<CacheEntryText>& getTextCache() { return *this->textCache; }
		Cache<CacheEntryText>& getUnformattedTextCache() { return *this->unformattedTextCache; }
		Cache<CacheEntryLines>& getLinesCache() { return *this->linesCache; }
		Cache<CacheEntryLines>& getUnformattedLinesCache() { return *this->unformattedLinesCache; }
		Cache<CacheEntryLine>& getLineCalculationCache() { return *this->lineCalculationCache; }

		// --- Drawing and measuring ---

		// Draws marked-up text into the rectangle; the offset is a scroll position (positive
		// moves the text left and up).
		void drawText(const qstr& fontName, const qstr& text, Horizontal horizontal, Vertical vertical,
			tovan::Color color, const vekta::Rectangle& rect, const vekta::Vector2& offset = vekta::Vector2());
		// The laid-out lines of marked-up text.
		qarray<RenderLine> makeRenderLines(const qstr& fontName, const qstr& text, Horizontal horizontal,
			Vertical vertical, tovan::Color color, const vekta::Rectangle& rect, const vekta::Vector2& offset = vekta::Vector2());
		// The laid-out lines of text whose brackets are literal.
		qarray<RenderLine> makeRenderLinesUnformatted(const qstr& fontName, const qstr& text, Horizontal horizontal,
			Vertical vertical, tovan::Color color, const vekta::Rectangle& rect, const vekta::Vector2& offset = vekta::Vector2());
		// The width of the widest line; 0 for an empty text or an unknown font.
		float getTextWidth(const qstr& fontName, const qstr& text);
		// The height of the text wrapped at maxWidth: line heights plus one descender.
		float getTextHeight(const qstr& fontName, const qstr& text, float maxWidth);

		// --- Markup ---

		// Appends the tags of the marked-up text to tags and returns its plain text.
		qstr analyzeFormatting(const qstr& text, qarray<FormatTag>& tags);
		// Replaces text with its plain text; the tags start with the call's font and colour.
		qarray<FormatTag> prepareFormatting(const qstr& fontName, tovan::Color color, qstr& text);
		// Only the call's font and colour tags: the text stays literal.
		qarray<FormatTag> prepareUnformatted(const qstr& fontName, tovan::Color color);
		// The plain text; tags receive the call's font tag followed by the parsed tags.
		qstr prepareFormattingForMeasuring(const qstr& fontName, const qstr& text, qarray<FormatTag>& tags);

		// --- Layout ---

		// Lays out plain text with its prepared tags.
		qarray<RenderLine> createRenderLines(const qstr& text, const qarray<FormatTag>& tags, Horizontal horizontal,
			Vertical vertical, const vekta::Rectangle& rect, const vekta::Vector2& offset);
		// Cuts plain text into runs of spaces and of other characters that fit the rectangle.
		qarray<RenderWord> createRenderWords(const qstr& text, const qarray<FormatTag>& tags, const vekta::Rectangle& rect);
		// Lets a font that renders on demand create every glyph of the text.
		void loadCharacters(const qstr& fontName, const qstr& text);
		qarray<RenderLine> applyVerticalFormatting(qarray<RenderLine> lines, const vekta::Rectangle& rect,
			Vertical vertical, float offsetY, float lineHeight, float descender);
		qarray<RenderLine> removeOutOfBoundLines(qarray<RenderLine> lines, const vekta::Rectangle& rect);
		qarray<RenderLine> applyHorizontalFormatting(Horizontal horizontal, qarray<RenderLine> lines, float offsetX,
			const vekta::Rectangle& rect);

		// --- Drawing internals ---

		RenderText createRenderSequences(const qarray<RenderLine>& lines, const qarray<FormatTag>& tags,
			const vekta::Rectangle& rect);
		// One sequence per texture and colour, in order of first appearance.
		static qarray<RenderSequence> optimizeSequences(qarray<RenderSequence> sequences);
		void drawRenderSequences(const RenderText& value, tovan::Color color);
		void drawRenderSequence(const RenderSequence& sequence, tovan::Color color);
		// The line of text that fits the rectangle's width, through the line calculation cache.
		RenderLine calculateLine(const qstr& fontName, const qstr& text, const qarray<FormatTag>& tags,
			const vekta::Rectangle& rect);
		// The same with its own key text (the piece with a trace of its markup).
		RenderLine calculateLine(const qstr& fontName, const qstr& keyText, const qstr& text,
			const qarray<FormatTag>& tags, const vekta::Rectangle& rect);
		RenderLine createSingleLine(const qstr& text, const qarray<FormatTag>& tags, const vekta::Rectangle& rect);

		// Whether the code point is an ideograph, or closing punctuation kept at a word's end.
		static bool isIdeograph(unsigned int code);
		static bool isClosingPunctuation(unsigned int code);

	protected:
		qmap<qstr, Font*> fonts;
		Font* defaultFont;
		qmap<qstr, qstr> colors;
		vekta::Vector2 shadowOffset;
		tovan::Color shadowColor;
		float borderOffset;
		tovan::Color borderColor;
		bool useIdeographWords;
		Cache<CacheEntryText>* textCache;
		Cache<CacheEntryText>* unformattedTextCache;
		Cache<CacheEntryLines>* linesCache;
		Cache<CacheEntryLines>* unformattedLinesCache;
		Cache<CacheEntryLine>* lineCalculationCache;

		// --- Working state of the markup interpreters ---
		qarray<FormatTag> pendingTags;
		// Index of the next pending tag.
		int nextTag;
		qarray<FormatTag> savedEntries;
		qstr currentFontName;
		Font* currentFont;
		// Code points of the current font found missing in this pass; they measure 0.
		std::unordered_set<unsigned int> missingCharacters;
		// The first font tag of the pass was applied.
		bool baseMetricsSet;
		float baseHeight;
		float baseLineHeight;
		float baseDescender;
		float fontScale;
		float textScale;
		tovan::Color textColor;
		tovan::Color currentShadowColor;
		tovan::Color currentBorderColor;
		TextEffect effect;
		int globalAlpha;
		// Byte offset of the word the drawing pass is in.
		int currentWordStart;

		// --- Working state of the drawing pass ---
		RenderText building;
		RenderSequence currentTextSequence;
		RenderSequence currentShadowSequence;
		RenderSequence currentBorderSequence;
		tovan::Texture* currentTexture;
		unsigned int currentCode;

		void initializeFormatting(const qarray<FormatTag>& tags);
		void processLayoutTags(int position);
		void processRenderTags(int position);
		void initializeRenderSequences();
		void updateCurrentSequences();
		// Whether every page texture of the entry is loaded; empties the caches when not.
		bool checkTextures(const RenderText& value);

		// Makes the named font current (null when it does not exist) and refreshes the
		// font scale; logs a missing font when warn is set.
		void _setCurrentFont(const qstr& name, bool warn);
		// Saves the current font and makes the tag's font current.
		void _applyFontTag(const FormatTag& tag);
		// Saves the current text scale and makes the tag's scale current.
		void _applyScaleTag(const FormatTag& tag);
		// Takes the next pending tag into tag when it starts at or before position.
		bool _takeTag(int position, FormatTag& tag);
		// The current font's definition of the code point; null while it has none.
		const CharacterDefinition* _findCharacter(unsigned int code, bool createMissing);
		// Resolves a colour value (a name or hex digits) into color; false when invalid.
		bool _resolveColor(const qstr& value, tovan::Color& color) const;
		// Appends the six vertices of a quad to the sequence.
		static void _addQuad(RenderSequence& sequence, const vekta::Rectangle& src, const vekta::Rectangle& dest);
		// Plain text cut at its first zero byte, with a warning when there is one.
		static int _usableLength(const qstr& text);
	};
}
