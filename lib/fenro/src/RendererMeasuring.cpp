// Measuring: the width of the widest line and the height of wrapped text.

#include "fenro/Renderer.h"

#include <algorithm>

#include "fenro/CharacterDefinition.h"
#include "fenro/Font.h"
#include "GlyphMetrics.h"

namespace fenro
{
	namespace
	{
		// The tags that act on a piece of the plain text starting at offset: earlier tags
		// apply from its first byte, later ones keep their place.
		qarray<FormatTag> tagsForPiece(const qarray<FormatTag>& tags, int offset, qstr& signature)
		{
			qarray<FormatTag> result;
			for (size_t i = 0; i < tags.size(); ++i)
			{
				FormatTag tag = tags.at(i);
				// The first tag is the font tag put in front by prepareFormattingForMeasuring. The
				// font name is already part of the cache key, so this tag stays at 0 and is left
				// out of the signature.
				if (i > 0)
				{
					// Example: with the piece at offset 8, a tag at 12 moves to 4, and a tag at 3
					// clamps to 0.
					tag.start = std::max(0, tag.start - offset);
					// Pieces that differ only in markup must not share a measurement.
					signature += qsprintf("\x1F%d:%d:", (int)tag.type, tag.start) + tag.data;
				}
				result.push_back(tag);
			}
			return result;
		}
	}

	// Measures each line between newlines on its own, in a rectangle wide enough not to cut it,
	// and returns the widest. Empty lines are skipped.
	float Renderer::getTextWidth(const qstr& fontName, const qstr& text)
	{
		if (text == "")
		{
			return 0.0f;
		}
		qarray<FormatTag> tags;
		qstr plain = this->prepareFormattingForMeasuring(fontName, text, tags);
		if (plain == "")
		{
			return 0.0f;
		}
		float result = 0.0f;
		size_t start = 0;
		// The <= lets the text after the last newline be measured. A trailing newline yields an
		// empty range, which is skipped.
		while (start <= plain.size())
		{
			size_t end = plain.find('\n', start);
			if (end == std::string::npos)
			{
				end = plain.size();
			}
			if (end > start)
			{
				qstr signature;
				qarray<FormatTag> pieceTags = tagsForPiece(tags, (int)start, signature);
				qstr piece = plain.substr(start, end - start);
				// The cache key is the piece plus its markup signature, while only the piece
				// itself is laid out.
				RenderLine line = this->calculateLine(fontName, piece + signature, piece, pieceTags,
					vekta::Rectangle(0.0f, 0.0f, 100000.0f, 1.0f));
				result = std::max(result, line.rect.width);
			}
			start = end + 1;
		}
		return result;
	}

	RenderLine Renderer::calculateLine(const qstr& fontName, const qstr& text, const qarray<FormatTag>& tags,
		const vekta::Rectangle& rect)
	{
		return this->calculateLine(fontName, text, text, tags, rect);
	}

	// Results are cached by key text, font and rectangle size. update runs after each add, so the
	// cache's limit applies right away.
	RenderLine Renderer::calculateLine(const qstr& fontName, const qstr& keyText, const qstr& text,
		const qarray<FormatTag>& tags, const vekta::Rectangle& rect)
	{
		CacheEntryLine entry;
		entry.key = LineKey(keyText, fontName, vekta::Vector2(rect.width, rect.height));
		if (this->lineCalculationCache->get(entry))
		{
			return entry.value;
		}
		entry.value = this->createSingleLine(text, tags, rect);
		this->lineCalculationCache->add(entry);
		this->lineCalculationCache->update();
		return entry.value;
	}

	// Applies layout tags before each character and stops at a newline, or at the first character
	// whose right edge would pass rect.width. A missing glyph measures as an empty definition.
	// Example: right edges of 10, 20 and 30 against a width of 25 keep two characters. The width
	// returned is the last right edge that fit, not the pen position.
	RenderLine Renderer::createSingleLine(const qstr& text, const qarray<FormatTag>& tags, const vekta::Rectangle& rect)
	{
		// The first tag's data serves as the font name for loading characters.
		this->loadCharacters(tags.empty() ? qstr() : tags.front().data, text);
		this->initializeFormatting(tags);
		const int length = _usableLength(text);
		static const CharacterDefinition zero;
		float pen = 0.0f;
		float width = 0.0f;
		int position = 0;
		while (position < length)
		{
			int byteCount = 1;
			unsigned int code = text.checkedUnicodeChar(position, byteCount);
			if (code == '\n')
			{
				break;
			}
			this->processLayoutTags(position);
			const CharacterDefinition* definition = this->_findCharacter(code, true);
			if (definition == nullptr)
			{
				definition = &zero;
			}
			const float s = this->fontScale * this->textScale;
			float advance = 0.0f;
			float extent = 0.0f;
			measureGlyph(*definition, s, pen, advance, extent);
			float right = extent + pen;
			if (right > rect.width)
			{
				break;
			}
			width = right;
			pen += advance;
			position += byteCount;
		}
		RenderLine line;
		line.text = text.substr(0, (size_t)position);
		line.rect.width = width;
		return line;
	}

	float Renderer::getTextHeight(const qstr& fontName, const qstr& text, float maxWidth)
	{
		// The negated test also returns 0 when maxWidth is NaN.
		if (text == "" || !(maxWidth > 0.0f))
		{
			return 0.0f;
		}
		qarray<FormatTag> tags;
		qstr plain = this->prepareFormattingForMeasuring(fontName, text, tags);
		if (plain == "")
		{
			return 0.0f;
		}
		qarray<RenderLine> lines = this->createRenderLines(plain, tags, Horizontal::LEFT_WRAPPED, Vertical::TOP,
			vekta::Rectangle(0.0f, 0.0f, maxWidth, 100000.0f), vekta::Vector2());
		Font* font = this->getFont(fontName);
		if (font == nullptr)
		{
			return 0.0f;
		}
		// Uses the named font's metrics alone. Example: three lines at line height 24 with
		// descender 4 give 76.
		return font->getLineHeight() * lines.size() + font->getDescender();
	}
}
