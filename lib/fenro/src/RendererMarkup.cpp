// Markup: parsing tags out of text, and applying them while the layout and drawing
// passes walk the plain text.

#include "fenro/Renderer.h"

#include <quarn/qlog.h>

#include "fenro/Font.h"
#include "fenro/fenro.h"

namespace fenro
{
	namespace
	{
		// Maps the letter after '[' to its tag type. Any other letter returns false, and the
		// caller then leaves that bracketed text in the output as plain characters.
		bool tagTypeOf(unsigned int letter, FormatTag::Type& type)
		{
			switch (letter)
			{
			case 'f': type = FormatTag::FONT; return true;
			case 'c': type = FormatTag::COLOR; return true;
			case 'x': type = FormatTag::SCALE; return true;
			case 'n': type = FormatTag::NO_EFFECT; return true;
			case 's': type = FormatTag::SHADOW; return true;
			case 'b': type = FormatTag::BORDER; return true;
			case '-': type = FormatTag::IGNORE_FORMATTING; return true;
			default: return false;
			}
		}
	}

	// Finds bracket pairs in order, pairing each '[' with the first ']' after it. A stack of open
	// letters makes a closer match the innermost opener. Recognised tags are cut out of the
	// returned text and appended to tags, with their starts moved into the plain text. Example:
	// "a[c:red]b[/c]" gives "ab", a COLOR tag with data "red" at 1, and a CLOSE at 2.
	qstr Renderer::analyzeFormatting(const qstr& text, qarray<FormatTag>& tags)
	{
		// Code points with the byte offset of each, as the decoder walks them (an invalid
		// sequence keeps its own byte length, so offsets always stay inside the text).
		std::vector<unsigned int> codes;
		std::vector<int> offsets;
		int position = 0;
		const int size = (int)text.size();
		while (position < size && text[(size_t)position] != '\0')
		{
			int length = 1;
			codes.push_back(text.checkedUnicodeChar(position, length));
			offsets.push_back(position);
			position += length;
		}
		// This end offset past the last character lets offsets[close + 1] give the end of a tag
		// that ends the text.
		offsets.push_back(position);
		const int count = (int)codes.size();
		qarray<FormatTag> found;
		std::vector<unsigned int> stack;
		bool noFormatting = false;
		int search = 0;
		while (search < count)
		{
			int open = search;
			while (open < count && codes[open] != '[')
			{
				++open;
			}
			if (open >= count)
			{
				break;
			}
			int close = open + 1;
			while (close < count && codes[close] != ']')
			{
				++close;
			}
			if (close >= count)
			{
				break;
			}
			search = close + 1;
			const int n = close - open + 1;
			const unsigned int letter = codes[open + 1];
			FormatTag tag;
			tag.start = offsets[open];
			tag.count = offsets[close + 1] - offsets[open];
			// Inside an ignore span only a "[/-" closer is recognised, and every other bracket
			// stays as text.
			if (noFormatting)
			{
				if (n >= 3 && letter == '/' && codes[open + 2] == '-')
				{
					if (!stack.empty())
					{
						stack.pop_back();
					}
					noFormatting = false;
					tag.type = FormatTag::CLOSE;
					found.push_back(tag);
				}
				continue;
			}
			// An empty pair "[]" is the escape for a literal '[', so "a[]b" becomes "a[b".
			if (n == 2)
			{
				tag.type = FormatTag::ESCAPE;
				found.push_back(tag);
				continue;
			}
			if (letter == '/')
			{
				unsigned int closed = codes[open + 2];
				// A closer that doesn't match the innermost open tag is dropped with a warning,
				// and its text stays in the output.
				if (stack.empty() || stack.back() != closed)
				{
					qlog::warnf(logTag, "Closing tag that was not opened ('[/%s]' in '%s')!", qstr::fromUnicode(closed).c_str(),
						text.c_str());
					continue;
				}
				stack.pop_back();
				tag.type = FormatTag::CLOSE;
				found.push_back(tag);
				continue;
			}
			if (!tagTypeOf(letter, tag.type))
			{
				continue;
			}
			if (tag.type == FormatTag::IGNORE_FORMATTING)
			{
				noFormatting = true;
			}
			// Ignore spans go on the stack too, so their "[/-" closer has an entry to pop.
			stack.push_back(letter);
			// Data starts two code points after the letter, skipping one separator of any kind. So
			// "[c:ff0000]" gives "ff0000", and "[c:]" gives no data.
			if (n > 4)
			{
				tag.data = text.substr((size_t)offsets[open + 3], (size_t)(offsets[close] - offsets[open + 3]));
			}
			found.push_back(tag);
		}
		qstr plain;
		plain.reserve(text.size());
		int copied = 0;
		int removed = 0;
		// Tags are in text order because the search only moves forward. removed counts the bytes
		// cut before each tag, which turns tag.start into its offset in the plain text. An escape
		// removes one byte less, because its '[' stays.
		for (FormatTag& tag : found)
		{
			plain.append(text, (size_t)copied, (size_t)(tag.start - copied));
			copied = tag.start + tag.count;
			if (tag.type == FormatTag::ESCAPE)
			{
				plain += '[';
				removed += tag.count - 1;
				continue;
			}
			tag.start -= removed;
			removed += tag.count;
			tags.push_back(tag);
		}
		plain.append(text, (size_t)copied, std::string::npos);
		return plain;
	}

	// Replaces text with its plain form in place. The default font and colour tags sit at 0, ahead
	// of the parsed tags, so they apply before any markup.
	qarray<FormatTag> Renderer::prepareFormatting(const qstr& fontName, tovan::Color color, qstr& text)
	{
		qarray<FormatTag> tags = this->prepareUnformatted(fontName, color);
		text = this->analyzeFormatting(text, tags);
		return tags;
	}

	qarray<FormatTag> Renderer::prepareUnformatted(const qstr& fontName, tovan::Color color)
	{
		qarray<FormatTag> tags;
		tags.push_back(FormatTag(FormatTag::FONT, fontName, 0, 0));
		tags.push_back(FormatTag(FormatTag::COLOR, color.hex(), 0, 0));
		return tags;
	}

	// Works like prepareFormatting, but puts only a font tag in front, no colour tag, and leaves
	// text untouched.
	qstr Renderer::prepareFormattingForMeasuring(const qstr& fontName, const qstr& text, qarray<FormatTag>& tags)
	{
		qarray<FormatTag> parsed;
		qstr plain = this->analyzeFormatting(text, parsed);
		tags.push_back(FormatTag(FormatTag::FONT, fontName, 0, 0));
		tags.insert(tags.end(), parsed.begin(), parsed.end());
		return plain;
	}

	// Resets all per-pass state. Each pass must call this before walking positions, because
	// nextTag indexes the copy of tags made here. A globalAlpha of -1 marks that no colour tag has
	// applied yet.
	void Renderer::initializeFormatting(const qarray<FormatTag>& tags)
	{
		this->pendingTags = tags;
		this->nextTag = 0;
		this->savedEntries.clear();
		this->currentFontName = "";
		this->currentFont = nullptr;
		this->missingCharacters.clear();
		this->baseMetricsSet = false;
		this->baseHeight = 0.0f;
		this->baseLineHeight = 0.0f;
		this->baseDescender = 0.0f;
		this->fontScale = 1.0f;
		this->textScale = 1.0f;
		this->textColor = tovan::Color(255, 255, 255, 255);
		this->currentShadowColor = this->shadowColor;
		this->currentBorderColor = this->borderColor;
		this->effect = TextEffect::NONE;
		this->globalAlpha = -1;
	}

	// For a missing font the previous name is kept, so a later save records the last font that was
	// found. The scale then falls back to 1.
	void Renderer::_setCurrentFont(const qstr& name, bool warn)
	{
		Font* font = this->getFont(name);
		this->missingCharacters.clear();
		if (font == nullptr)
		{
			// An unknown font measures as zero and draws nothing.
			if (warn)
			{
				qlog::warnf(logTag, "Font '%s' does not exist!", name.c_str());
			}
			this->currentFont = nullptr;
			this->fontScale = 1.0f;
			return;
		}
		this->currentFontName = name;
		this->currentFont = font;
		this->fontScale = font->getScale() * font->getBaseScale();
	}

	// Saves the font in use before switching, so the matching CLOSE can restore it.
	void Renderer::_applyFontTag(const FormatTag& tag)
	{
		this->savedEntries.push_back(FormatTag(FormatTag::FONT, this->currentFontName, 0, 0));
		this->_setCurrentFont(tag.data, true);
		// The first font of a pass sets the base metrics of its lines.
		if (!this->baseMetricsSet)
		{
			this->baseMetricsSet = true;
			if (this->currentFont != nullptr)
			{
				this->baseHeight = this->currentFont->getHeight();
				this->baseLineHeight = this->currentFont->getLineHeight();
				this->baseDescender = this->currentFont->getDescender();
			}
		}
	}

	// The old scale is stored as text, and the CLOSE parses it back.
	void Renderer::_applyScaleTag(const FormatTag& tag)
	{
		this->savedEntries.push_back(FormatTag(FormatTag::SCALE, qstr(this->textScale), 0, 0));
		this->textScale = tag.data.toFloat();
	}

	// Tags are in start order, so each call hands out the next tag once the walk has reached its
	// start. Callers loop until this returns false, so tags at skipped offsets are applied late
	// rather than never.
	bool Renderer::_takeTag(int position, FormatTag& tag)
	{
		if (this->nextTag >= (int)this->pendingTags.size() || this->pendingTags.at(this->nextTag).start > position)
		{
			return false;
		}
		tag = this->pendingTags.at(this->nextTag);
		++this->nextTag;
		return true;
	}

	// Only font and scale change measurements. Even so, every opening tag pushes one saved entry,
	// with placeholders for colour and effects, so each CLOSE pops the entry of its own tag.
	void Renderer::processLayoutTags(int position)
	{
		FormatTag tag;
		while (this->_takeTag(position, tag))
		{
			switch (tag.type)
			{
			case FormatTag::CLOSE:
				if (!this->savedEntries.empty())
				{
					FormatTag entry = this->savedEntries.removeLast();
					if (entry.type == FormatTag::FONT)
					{
						this->_setCurrentFont(entry.data, false);
					}
					else if (entry.type == FormatTag::SCALE)
					{
						this->textScale = entry.data.toFloat();
					}
				}
				break;
			case FormatTag::FONT:
				this->_applyFontTag(tag);
				break;
			case FormatTag::SCALE:
				this->_applyScaleTag(tag);
				break;
			case FormatTag::COLOR:
				this->savedEntries.push_back(FormatTag(FormatTag::COLOR, "", 0, 0));
				break;
			default:
				this->savedEntries.push_back(FormatTag(FormatTag::NO_EFFECT, "", 0, 0));
				break;
			}
		}
	}

	// A name found in colors is replaced by its value. The result must be 6 or 8 hex digits;
	// otherwise this returns false and leaves color as it was.
	bool Renderer::_resolveColor(const qstr& value, tovan::Color& color) const
	{
		qstr resolved = this->colors.tryGet(value, value);
		if ((resolved.size() != 6 && resolved.size() != 8) || !resolved.isHex())
		{
			return false;
		}
		color.set(resolved);
		return true;
	}

	void Renderer::processRenderTags(int position)
	{
		// Tag starts count from the start of the text, while position counts from the current
		// word.
		position += this->currentWordStart;
		FormatTag tag;
		while (this->_takeTag(position, tag))
		{
			switch (tag.type)
			{
			case FormatTag::CLOSE:
			{
				if (this->savedEntries.empty())
				{
					break;
				}
				FormatTag entry = this->savedEntries.removeLast();
				switch (entry.type)
				{
				case FormatTag::FONT:
					this->_setCurrentFont(entry.data, false);
					break;
				case FormatTag::COLOR:
					this->_resolveColor(entry.data, this->textColor);
					break;
				case FormatTag::SCALE:
					this->textScale = entry.data.toFloat();
					break;
				case FormatTag::NO_EFFECT:
					this->effect = TextEffect::NONE;
					break;
				case FormatTag::SHADOW:
					this->effect = TextEffect::SHADOW;
					this->_resolveColor(entry.data, this->currentShadowColor);
					break;
				case FormatTag::BORDER:
					this->effect = TextEffect::BORDER;
					this->_resolveColor(entry.data, this->currentBorderColor);
					break;
				default:
					break;
				}
				break;
			}
			case FormatTag::FONT:
				this->_applyFontTag(tag);
				break;
			case FormatTag::SCALE:
				this->_applyScaleTag(tag);
				break;
			case FormatTag::COLOR:
			{
				// Saved before the new colour is checked, so even a rejected colour leaves an
				// entry for its CLOSE to pop.
				this->savedEntries.push_back(FormatTag(FormatTag::COLOR, this->textColor.hex(), 0, 0));
				qstr resolved = this->colors.tryGet(tag.data, tag.data);
				tovan::Color color = this->textColor;
				if (!this->_resolveColor(resolved, color))
				{
					qlog::warnf(logTag, "Color '%s' does not exist!", resolved.c_str());
					break;
				}
				this->textColor = color;
				// The first colour applied fixes the global alpha, and later colours have their
				// alpha scaled by it. Example: a global alpha of 128 and a tag alpha of 200 give
				// 200 * 128 / 255 = 100.
				if (this->globalAlpha == -1)
				{
					this->globalAlpha = this->textColor.a;
				}
				else
				{
					// Exact truncation of alpha / 255 * global alpha.
					this->textColor.a = (unsigned char)((int)this->textColor.a * this->globalAlpha / 255);
				}
				break;
			}
			case FormatTag::NO_EFFECT:
			case FormatTag::SHADOW:
			case FormatTag::BORDER:
			{
				// The effect in force is saved with its colour, so the CLOSE can restore both.
				if (this->effect == TextEffect::SHADOW)
				{
					this->savedEntries.push_back(FormatTag(FormatTag::SHADOW, this->currentShadowColor.hex(), 0, 0));
				}
				else if (this->effect == TextEffect::BORDER)
				{
					this->savedEntries.push_back(FormatTag(FormatTag::BORDER, this->currentBorderColor.hex(), 0, 0));
				}
				else
				{
					this->savedEntries.push_back(FormatTag(FormatTag::NO_EFFECT, "", 0, 0));
				}
				if (tag.type == FormatTag::NO_EFFECT)
				{
					this->effect = TextEffect::NONE;
					break;
				}
				bool shadow = (tag.type == FormatTag::SHADOW);
				tovan::Color& target = (shadow ? this->currentShadowColor : this->currentBorderColor);
				// Each shadow or border tag starts from the renderer's default colour. So "[s]"
				// with no data uses the default, and a colour that can't be resolved leaves the
				// default in place.
				target = (shadow ? this->shadowColor : this->borderColor);
				this->effect = (shadow ? TextEffect::SHADOW : TextEffect::BORDER);
				if (tag.data != "")
				{
					qstr resolved = this->colors.tryGet(tag.data, tag.data);
					if (!this->_resolveColor(resolved, target))
					{
						qlog::warnf(logTag, "Color '%s' does not exist!", resolved.c_str());
					}
				}
				break;
			}
			case FormatTag::IGNORE_FORMATTING:
				this->savedEntries.push_back(FormatTag(FormatTag::IGNORE_FORMATTING, "", 0, 0));
				break;
			default:
				break;
			}
		}
		// The texture and sequences follow the font the tags left in force. With no font, they
		// keep their previous values.
		if (this->currentFont != nullptr)
		{
			this->currentTexture = this->currentFont->getTexture(this->currentCode);
			this->updateCurrentSequences();
		}
	}
}
