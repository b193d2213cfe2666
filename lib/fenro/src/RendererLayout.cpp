// Layout: cutting plain text into words that fit, filling lines and placing them.

#include "fenro/Renderer.h"

#include <algorithm>
#include <cmath>

#include <quarn/qlog.h>

#include "fenro/CharacterDefinition.h"
#include "fenro/Font.h"
#include "fenro/fenro.h"
#include "GlyphMetrics.h"

namespace fenro
{
	namespace
	{
		// Must stay sorted ascending, because isClosingPunctuation looks codes up with
		// binary_search.
		const unsigned int closingPunctuation[] = {0x2015, 0x2025, 0x2026, 0x3000, 0x3001, 0x3002, 0x3009, 0x300B,
			0x300D, 0x300F, 0x3011, 0x3015, 0x3017, 0x3019, 0x301B, 0x301C, 0x30FB, 0x30FC, 0x4E00, 0xFF01, 0xFF09,
			0xFF0C, 0xFF1A, 0xFF1E, 0xFF1F, 0xFF3D, 0xFF5D, 0xFF60, 0xFF63};

		// Characters without a definition are measured with these default metrics, so each still
		// takes one slot in a word's advances.
		const CharacterDefinition zeroDefinition;
	}

	bool Renderer::isIdeograph(unsigned int code)
	{
		// All ranges are inclusive at both ends.
		return ((code >= 0x3040 && code <= 0x309F) || (code >= 0x30A0 && code <= 0x30FF) ||
			(code >= 0x3400 && code <= 0x4DFF) || (code >= 0x4E00 && code <= 0x9FFF) ||
			(code >= 0xF900 && code <= 0xFAFF) || (code >= 0x20000 && code <= 0x2A6DF) ||
			(code >= 0x2F800 && code <= 0x2FA1F));
	}

	bool Renderer::isClosingPunctuation(unsigned int code)
	{
		return std::binary_search(std::begin(closingPunctuation), std::end(closingPunctuation), code);
	}

	int Renderer::_usableLength(const qstr& text)
	{
		// Text after an embedded NUL is ignored, with a warning.
		size_t zero = text.find('\0');
		if (zero == std::string::npos)
		{
			return (int)text.size();
		}
		qlog::warnf(logTag, "Text '%s' has \\0 character before the actual end!", text.c_str());
		return (int)zero;
	}

	// With createMissing set, hasChar is tried once per code, and codes that still have no
	// definition are remembered in missingCharacters so later lookups skip that call. The set is
	// keyed only by code, not by font.
	const CharacterDefinition* Renderer::_findCharacter(unsigned int code, bool createMissing)
	{
		if (this->currentFont == nullptr)
		{
			return nullptr;
		}
		const CharacterDefinition* definition = this->currentFont->findCharacter(code);
		if (definition != nullptr || !createMissing || this->missingCharacters.count(code) > 0)
		{
			return definition;
		}
		// Fonts named by markup render their glyphs here; the call's font did so up front.
		if (this->currentFont->hasChar(code))
		{
			return this->currentFont->findCharacter(code);
		}
		this->missingCharacters.insert(code);
		return nullptr;
	}

	void Renderer::loadCharacters(const qstr& fontName, const qstr& text)
	{
		Font* font = this->getFont(fontName);
		if (font == nullptr)
		{
			return;
		}
		const int length = (int)text.size();
		int position = 0;
		// Stops at the first NUL, and calls hasChar on each character only for its effect on the
		// font; the result is ignored. An unknown font name does nothing.
		while (position < length && text[(size_t)position] != '\0')
		{
			int byteCount = 1;
			unsigned int code = text.checkedUnicodeChar(position, byteCount);
			font->hasChar(code);
			position += byteCount;
		}
	}

	// Cuts the text into runs that alternate between spaces and non-spaces, beginning with a space
	// run. "ab cd" gives an empty first run, then "ab", " " and "cd"; each newline is a run of its
	// own.
	qarray<RenderWord> Renderer::createRenderWords(const qstr& text, const qarray<FormatTag>& tags, const vekta::Rectangle& rect)
	{
		this->initializeFormatting(tags);
		qarray<RenderWord> words;
		const int length = _usableLength(text);
		// Words alternate with runs of spaces: a guess that spares most regrowth of the list.
		words.reserve((size_t)length / 4 + 1);
		// Filled for each run, then copied once at its exact size into the word.
		qarray<float> advances;
		bool spaces = true;
		int position = 0;
		int emptyRuns = 0;
		while (position < length)
		{
			const int runStart = position;
			float pen = 0.0f;
			float width = 0.0f;
			advances.clear();
			int characters = 0;
			bool doesNotFit = false;
			bool newline = false;
			while (position < length)
			{
				int byteCount = 1;
				unsigned int code = text.checkedUnicodeChar(position, byteCount);
				// Layout tags are processed at each byte position before the character is
				// measured, so a scale change applies to the character it precedes.
				this->processLayoutTags(position);
				if (code == '\n')
				{
					// A newline is a run of its own, with no width.
					if (position == runStart)
					{
						newline = true;
						advances.push_back(0.0f);
						position += byteCount;
						++characters;
					}
					break;
				}
				// The run ends when the character's space-ness differs from the run's.
				if ((code == ' ') != spaces)
				{
					break;
				}
				const CharacterDefinition* definition = this->_findCharacter(code, true);
				if (definition == nullptr)
				{
					definition = &zeroDefinition;
				}
				float advance = 0.0f;
				float extent = 0.0f;
				measureGlyph(*definition, this->fontScale * this->textScale, pen, advance, extent);
				// A glyph whose extent, added to the run's width so far, passes rect.width ends
				// the run before that glyph.
				if (extent + width > rect.width)
				{
					// Also for spaces: a space wider than the rectangle must stop the pass, or
					// the runs would alternate empty forever.
					doesNotFit = true;
					break;
				}
				// width is the farthest edge reached so far, and pen is where the next glyph
				// starts.
				width = pen + extent;
				pen += advance;
				advances.push_back(advance);
				position += byteCount;
				++characters;
				if (!spaces)
				{
					if (position >= length)
					{
						break;
					}
					// In ideograph mode, a run breaks after each ideograph or closing punctuation
					// unless the next character is closing punctuation, so punctuation stays with
					// the character before it; three ideographs in a row become three words.
					if (this->useIdeographWords)
					{
						int nextLength = 1;
						if ((isIdeograph(code) || isClosingPunctuation(code)) &&
							!isClosingPunctuation(text.checkedUnicodeChar(position, nextLength)))
						{
							break;
						}
					}
					else if (characters >= 2 && isClosingPunctuation(code))
					{
						break;
					}
				}
			}
			if (position > runStart)
			{
				emptyRuns = 0;
				RenderWord word;
				word.text = text.substr((size_t)runStart, (size_t)(position - runStart));
				// The rect width is the sum of advances, while fullWidth keeps the farthest
				// extent, which can be larger.
				word.rect = vekta::Rectangle(rect.x, rect.y, pen, 0.0f);
				word.start = runStart;
				word.count = position - runStart;
				// Only space runs count spaces; a newline run counts none.
				word.spaces = (spaces && !newline ? word.count : 0);
				word.fullWidth = width;
				word.charWidths.assign(advances.begin(), advances.end());
				words.push_back(std::move(word));
			}
			else if (doesNotFit || ++emptyRuns > 2)
			{
				qlog::warn(logTag, "String does not fit in rect: " + text);
				return words;
			}
			spaces = !spaces;
		}
		return words;
	}

	qarray<RenderLine> Renderer::createRenderLines(const qstr& text, const qarray<FormatTag>& tags, Horizontal horizontal,
		Vertical vertical, const vekta::Rectangle& rect, const vekta::Vector2& offset)
	{
		// Glyphs are readied in the font named by the first tag, or the default font when there
		// are no tags.
		this->loadCharacters(tags.empty() ? qstr() : tags.front().data, text);
		qarray<RenderWord> words = this->createRenderWords(text, tags, rect);
		qarray<RenderLine> lines;
		const bool wrapped = isWrapped(horizontal);
		RenderLine line;
		line.rect.x = rect.x;
		line.rect.height = this->baseHeight;
		float x = 0.0f;
		const int wordCount = (int)words.size();
		for (int i = 0; i < wordCount; ++i)
		{
			RenderWord& word = words.at(i);
			const bool last = (i == wordCount - 1);
			bool add = true;
			bool newline = false;
			bool ends = false;
			bool retake = false;
			// A newline word ends the line and is not added to it.
			if (word.text == "\n")
			{
				newline = true;
				add = false;
				ends = true;
			}
			else if (wrapped && word.fullWidth + x > rect.width)
			{
				// A word that overflows a non-empty wrapped line is taken again on the next line;
				// on an empty line it is added anyway and ends it, so an overlong word gets a line
				// of its own.
				if (!line.words.empty())
				{
					retake = true;
					add = false;
				}
				ends = true;
			}
			if (line.words.empty())
			{
				line.start = word.start;
			}
			if (add)
			{
				// A word is added once (only one left out is taken again): it moves into its line.
				RenderWord added = std::move(word);
				// The word's y comes from the index of the line it joins.
				added.rect.y += lines.size() * this->baseLineHeight;
				x += added.rect.width;
				line.count += added.count;
				line.words.push_back(std::move(added));
			}
			if (ends || last)
			{
				qarray<RenderWord>& kept = line.words;
				if (wrapped)
				{
					// In wrapped modes, space runs at both ends of the line are dropped before the
					// line is measured.
					size_t front = 0;
					while (front < kept.size() && kept.at(front).spaces > 0)
					{
						++front;
					}
					kept.erase(kept.begin(), kept.begin() + front);
					while (!kept.empty() && kept.back().spaces > 0)
					{
						kept.pop_back();
					}
				}
				if (!kept.empty())
				{
					// The last word is widened to its full extent, so the line width includes its
					// overhang.
					kept.back().rect.width = std::max(kept.back().rect.width, kept.back().fullWidth);
					// Words are laid out without gaps from the first word's x.
					float wordX = kept.front().rect.x;
					for (RenderWord& keptWord : kept)
					{
						line.text += keptWord.text;
						line.spaces += keptWord.spaces;
						line.rect.width += keptWord.rect.width;
						keptWord.rect.x = wordX;
						wordX += keptWord.rect.width;
					}
				}
				line.terminated = newline;
				line.rect.y = rect.y + lines.size() * this->baseLineHeight;
				lines.push_back(std::move(line));
				line = RenderLine();
				line.rect.x = rect.x;
				line.rect.height = this->baseHeight;
				x = 0.0f;
			}
			if (retake)
			{
				// The retaken word meets an empty line, where it is always added, so the same word
				// is never taken back twice.
				--i;
			}
		}
		if (!lines.empty())
		{
			// Vertical placement comes first, so lines are culled at their final y; horizontal
			// placement then runs only on the lines that are kept.
			lines = this->applyVerticalFormatting(std::move(lines), rect, vertical, offset.y, this->baseLineHeight,
				this->baseDescender);
			lines = this->removeOutOfBoundLines(std::move(lines), rect);
			if (!lines.empty())
			{
				lines = this->applyHorizontalFormatting(horizontal, std::move(lines), offset.x, rect);
			}
		}
		return lines;
	}

	qarray<RenderLine> Renderer::applyVerticalFormatting(qarray<RenderLine> lines, const vekta::Rectangle& rect,
		Vertical vertical, float offsetY, float lineHeight, float descender)
	{
		// A final newline counts one more, empty line. For CENTER, 3 lines of height 20 in a
		// 100-high rect with descender 0 give n 3 and shift (60 - 100) / 2 = -20, which moves
		// every line down by 20.
		float n = (float)lines.size();
		if (!lines.empty() && lines.back().terminated)
		{
			n += 1.0f;
		}
		float shift = offsetY;
		if (vertical == Vertical::CENTER)
		{
			shift = (n * lineHeight - rect.height + descender) * 0.5f + offsetY;
		}
		else if (vertical == Vertical::BOTTOM)
		{
			shift = n * lineHeight - rect.height + descender + offsetY;
		}
		for (RenderLine& line : lines)
		{
			line.rect.y -= shift;
			for (RenderWord& word : line.words)
			{
				word.rect.y -= shift;
			}
		}
		return lines;
	}

	qarray<RenderLine> Renderer::removeOutOfBoundLines(qarray<RenderLine> lines, const vekta::Rectangle& rect)
	{
		qarray<RenderLine> result;
		for (RenderLine& line : lines)
		{
			const vekta::Rectangle& r = line.rect;
			// Lines that overlap the rect are kept, and lines with zero width or height are kept
			// wherever they are.
			if (r.width == 0.0f || r.height == 0.0f ||
				(r.x + r.width > rect.x && rect.x + rect.width > r.x && r.y + r.height > rect.y && rect.y + rect.height > r.y))
			{
				result.push_back(std::move(line));
			}
		}
		return result;
	}

	namespace
	{
		void shiftLine(RenderLine& line, float dx)
		{
			line.rect.x += dx;
			for (RenderWord& word : line.words)
			{
				word.rect.x += dx;
			}
		}
	}

	qarray<RenderLine> Renderer::applyHorizontalFormatting(Horizontal horizontal, qarray<RenderLine> lines, float offsetX,
		const vekta::Rectangle& rect)
	{
		const int count = (int)lines.size();
		for (int i = 0; i < count; ++i)
		{
			RenderLine& line = lines.at(i);
			switch (horizontal)
			{
			case Horizontal::LEFT:
			case Horizontal::LEFT_WRAPPED:
				shiftLine(line, -offsetX);
				break;
			case Horizontal::CENTER:
			case Horizontal::CENTER_WRAPPED:
				shiftLine(line, (rect.width - line.rect.width) * 0.5f - offsetX);
				break;
			case Horizontal::RIGHT:
			case Horizontal::RIGHT_WRAPPED:
				shiftLine(line, rect.width - offsetX - line.rect.width);
				break;
			case Horizontal::JUSTIFIED:
			{
				// The last line and lines ended by a newline are left where they are, with no
				// offset applied.
				if (i == count - 1 || line.terminated)
				{
					break;
				}
				// A line with no spaces is centred instead.
				if (line.spaces <= 0)
				{
					shiftLine(line, (rect.width - line.rect.width) * 0.5f - offsetX);
					break;
				}
				float total = 0.0f;
				for (const RenderWord& word : line.words)
				{
					if (word.spaces == 0)
					{
						total += word.rect.width;
					}
				}
				// Non-space words are spread so that each space gets the same gap. Width 100 with
				// "ab"(30) " "(5) "cd"(30) " "(5) "ef"(20) gives a gap of 10, moving "cd" from 35
				// to 40 and "ef" from 70 to 80; space runs are removed from the line.
				const float gap = (rect.width - total) / line.spaces;
				float shift = 0.0f;
				qarray<RenderWord> kept;
				for (RenderWord& word : line.words)
				{
					if (word.spaces == 0)
					{
						word.rect.x += std::floor(shift + 0.5f);
						kept.push_back(std::move(word));
					}
					else
					{
						shift += (gap - word.rect.width) * word.spaces;
					}
				}
				line.words = std::move(kept);
				break;
			}
			}
		}
		return lines;
	}
}
