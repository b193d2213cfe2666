// Drawing and measuring: glyph quads grouped by page and colour, cached per text.

#include "fenro/Renderer.h"

#include <algorithm>

#include <quarn/qlog.h>
#include <tovan/RenderSystem.h>
#include <tovan/Texture.h>
#include <tovan/tovanMain.h>

#include "fenro/CharacterDefinition.h"
#include "fenro/Font.h"
#include "fenro/fenro.h"

namespace fenro
{
	// Cached sequences are reused only if all their textures are still loaded; otherwise
	// checkTextures has already emptied every cache and the text is rebuilt.
	void Renderer::drawText(const qstr& fontName, const qstr& text, Horizontal horizontal, Vertical vertical,
		tovan::Color color, const vekta::Rectangle& rect, const vekta::Vector2& offset)
	{
		TextKey key(text, fontName, rect, horizontal, vertical, color, offset);
		const CacheEntryText* found = this->textCache->find(key);
		if (found != nullptr && this->checkTextures(found->value))
		{
			this->drawRenderSequences(found->value, color);
			return;
		}
		// Sequences are built with full alpha, and the caller's alpha is applied only at draw time
		// by drawRenderSequences.
		tovan::Color opaque = color;
		opaque.a = 255;
		// prepareFormatting receives a copy it may rewrite, and that copy is what the layout below
		// measures.
		qstr plain = text;
		qarray<FormatTag> tags = this->prepareFormatting(fontName, opaque, plain);
		CacheEntryText entry;
		entry.key = key;
		// The lines cache is keyed by the same TextKey, so lines built by makeRenderLines are
		// reused; the tags are still prepared fresh for the sequences.
		const CacheEntryLines* cachedLines = this->linesCache->find(key);
		if (cachedLines != nullptr)
		{
			entry.value = this->createRenderSequences(cachedLines->value, tags, rect);
		}
		else
		{
			qarray<RenderLine> lines = this->createRenderLines(plain, tags, horizontal, vertical, rect, offset);
			entry.value = this->createRenderSequences(lines, tags, rect);
		}
		this->drawRenderSequences(entry.value, color);
		// The entry is drawn before it is moved into the cache, because the move empties
		// entry.value.
		this->textCache->add(std::move(entry));
		this->textCache->update();
	}

	// Sequences with no texture are skipped. A single unloaded texture empties all caches, not
	// only this entry, and the false result makes the caller rebuild.
	bool Renderer::checkTextures(const RenderText& value)
	{
		for (const qarray<RenderSequence>* list : {&value.textSequences, &value.shadowSequences, &value.borderSequences})
		{
			for (const RenderSequence& sequence : *list)
			{
				if (sequence.texture != nullptr && !sequence.texture->isLoaded())
				{
					this->clearCache();
					return false;
				}
			}
		}
		return true;
	}

	qarray<RenderLine> Renderer::makeRenderLines(const qstr& fontName, const qstr& text, Horizontal horizontal,
		Vertical vertical, tovan::Color color, const vekta::Rectangle& rect, const vekta::Vector2& offset)
	{
		CacheEntryLines entry;
		entry.key = TextKey(text, fontName, rect, horizontal, vertical, color, offset);
		// On a hit, get fills entry.value from the cache.
		if (this->linesCache->get(entry))
		{
			return entry.value;
		}
		qstr plain = text;
		qarray<FormatTag> tags = this->prepareFormatting(fontName, color, plain);
		entry.value = this->createRenderLines(plain, tags, horizontal, vertical, rect, offset);
		this->linesCache->add(entry);
		this->linesCache->update();
		return entry.value;
	}

	// The text is used as is, with tags from prepareUnformatted. The separate cache keeps
	// formatted and unformatted results for the same key apart.
	qarray<RenderLine> Renderer::makeRenderLinesUnformatted(const qstr& fontName, const qstr& text, Horizontal horizontal,
		Vertical vertical, tovan::Color color, const vekta::Rectangle& rect, const vekta::Vector2& offset)
	{
		CacheEntryLines entry;
		entry.key = TextKey(text, fontName, rect, horizontal, vertical, color, offset);
		if (this->unformattedLinesCache->get(entry))
		{
			return entry.value;
		}
		qarray<FormatTag> tags = this->prepareUnformatted(fontName, color);
		entry.value = this->createRenderLines(text, tags, horizontal, vertical, rect, offset);
		this->unformattedLinesCache->add(entry);
		this->unformattedLinesCache->update();
		return entry.value;
	}

	void Renderer::initializeRenderSequences()
	{
		// Resets all per-build state: shadow and border sequences start in the configured colours,
		// and text starts white with no effect, page or code.
		this->building = RenderText();
		this->currentTextSequence = RenderSequence();
		this->currentShadowSequence = RenderSequence();
		this->currentShadowSequence.color = this->shadowColor;
		this->currentBorderSequence = RenderSequence();
		this->currentBorderSequence.color = this->borderColor;
		this->textColor = tovan::Color(255, 255, 255, 255);
		this->currentShadowColor = this->shadowColor;
		this->currentBorderColor = this->borderColor;
		this->effect = TextEffect::NONE;
		this->globalAlpha = -1;
		this->currentTexture = nullptr;
		this->currentCode = 0;
		this->currentWordStart = 0;
	}

	namespace
	{
		// Starts a new current sequence when the page or the colour changed.
		void switchSequence(RenderSequence& current, qarray<RenderSequence>& list, tovan::Texture* texture,
			const tovan::Color& color)
		{
			// A glyph on the same page in the same colour keeps appending. On a change the old
			// sequence is pushed only if it has vertices, so switches without glyphs leave no
			// empty sequences.
			if (current.texture == texture && current.color == color)
			{
				return;
			}
			if (!current.vertices.empty())
			{
				list.push_back(std::move(current));
			}
			current = RenderSequence();
			current.texture = texture;
			current.color = color;
		}
	}

	void Renderer::updateCurrentSequences()
	{
		// The three sequences follow the same current page, so shadow and border quads always
		// sample the texture used for the text.
		switchSequence(this->currentTextSequence, this->building.textSequences, this->currentTexture, this->textColor);
		switchSequence(this->currentShadowSequence, this->building.shadowSequences, this->currentTexture,
			this->currentShadowColor);
		switchSequence(this->currentBorderSequence, this->building.borderSequences, this->currentTexture,
			this->currentBorderColor);
	}

	void Renderer::_addQuad(RenderSequence& sequence, const vekta::Rectangle& src, const vekta::Rectangle& dest)
	{
		tovan::TexturedVertex v[6];
		const float left = dest.x;
		const float top = dest.y;
		const float right = dest.x + dest.width;
		const float bottom = dest.y + dest.height;
		const float u0 = src.x;
		const float v0 = src.y;
		const float u1 = src.x + src.width;
		const float v1 = src.y + src.height;
		// (top left, top right, bottom left), (top right, bottom right, bottom left).
		v[0].x = left; v[0].y = top; v[0].u = u0; v[0].v = v0;
		v[1].x = right; v[1].y = top; v[1].u = u1; v[1].v = v0;
		v[2].x = left; v[2].y = bottom; v[2].u = u0; v[2].v = v1;
		v[3] = v[1];
		v[4].x = right; v[4].y = bottom; v[4].u = u1; v[4].v = v1;
		v[5] = v[2];
		// Six vertices are appended per glyph, so each sequence's vertex count is a multiple of
		// six, as drawing with TRIANGLE_LIST needs.
		sequence.vertices.insert(sequence.vertices.end(), v, v + 6);
	}

	RenderText Renderer::createRenderSequences(const qarray<RenderLine>& lines, const qarray<FormatTag>& tags,
		const vekta::Rectangle& rect)
	{
		// Formatting state is initialized before the sequence state, and both must be set before
		// the first tag is processed.
		this->initializeFormatting(tags);
		this->initializeRenderSequences();
		// Four diagonal then four axial offsets; in BORDER mode each glyph adds eight shifted
		// copies.
		static const vekta::Vector2 borderDirections[8] = {vekta::Vector2(-1.0f, -1.0f), vekta::Vector2(1.0f, -1.0f),
			vekta::Vector2(-1.0f, 1.0f), vekta::Vector2(1.0f, 1.0f), vekta::Vector2(0.0f, -1.0f),
			vekta::Vector2(-1.0f, 0.0f), vekta::Vector2(1.0f, 0.0f), vekta::Vector2(0.0f, 1.0f)};
		tovan::Texture* sizedTexture = nullptr;
		int pageWidth = 0;
		int pageHeight = 0;
		for (const RenderLine& line : lines)
		{
			for (const RenderWord& word : line.words)
			{
				// currentWordStart is set per word for processRenderTags, which is given the
				// offset inside the word before the character is consumed.
				this->currentWordStart = word.start;
				// The pen restarts at 0 for each word, and word.rect.x places the word on its
				// line.
				float pen = 0.0f;
				const int length = (int)word.text.size();
				int position = 0;
				while (position < length)
				{
					int byteCount = 1;
					this->currentCode = word.text.checkedUnicodeChar(position, byteCount);
					this->processRenderTags(position);
					position += byteCount;
					const CharacterDefinition* definition =
						(this->currentFont != nullptr ? this->currentFont->findCharacter(this->currentCode) : nullptr);
					if (definition == nullptr)
					{
						// A character with no font or no definition emits nothing and does not
						// move the pen.
						continue;
					}
					// Combined scale, for example fontScale 2 with textScale 0.5 gives 1.
					const float s = this->fontScale * this->textScale;
					vekta::Rectangle dest;
					// The x offset is clamped at 0, so a glyph with a negative bearing at the
					// start of a word is not drawn left of the word edge, as measureGlyph assumes.
					dest.x = word.rect.x + std::max(0.0f, pen + definition->bx * s);
					// Centres baseHeight inside baseLineHeight and, for a smaller textScale,
					// lowers the glyph by half the lost line height: line height 20, height 16 and
					// textScale 0.5 give 2 + 5 = 7.
					dest.y = word.rect.y + (this->baseLineHeight - this->baseHeight) * 0.5f +
						(1.0f - this->textScale) * this->baseLineHeight * 0.5f;
					dest.width = definition->rect.width * s;
					dest.height = definition->rect.height * s;
					vekta::Rectangle clip = rect;
					// The quad is raised by by*s only after clipping, so the clip's bottom is
					// lowered by the same amount to compare both in unraised coordinates.
					clip.height += definition->by * s;
					// The page was asked for with the tags of this character; its size is read once
					// per page (a size of 0 is asked again, and warned about, as each glyph would).
					const bool cut = (this->currentTexture != nullptr && Font::overlaps(clip, dest));
					if (cut && (this->currentTexture != sizedTexture || pageWidth <= 0 || pageHeight <= 0))
					{
						sizedTexture = this->currentTexture;
						pageWidth = sizedTexture->getWidth();
						pageHeight = sizedTexture->getHeight();
					}
					// Without a page or overlap, the quad keeps the unclipped dest and an empty
					// source.
					RenderRectangle quad = (cut ?
						Font::makeRenderRectangle(clip, dest, definition->rect, pageWidth, pageHeight) :
						RenderRectangle{vekta::Rectangle(), dest});
					quad.dest.y -= definition->by * s;
					_addQuad(this->currentTextSequence, quad.src, quad.dest);
					if (this->effect == TextEffect::SHADOW)
					{
						// Shadow quads reuse the clipped text quad, moved by the shadow offset
						// scaled like the glyph.
						_addQuad(this->currentShadowSequence, quad.src, quad.dest + this->shadowOffset * s);
					}
					else if (this->effect == TextEffect::BORDER)
					{
						const float b = this->borderOffset * s;
						for (const vekta::Vector2& direction : borderDirections)
						{
							_addQuad(this->currentBorderSequence, quad.src, quad.dest + direction * b);
						}
					}
					// Matches measureGlyph's advance: a glyph that would start left of the word
					// edge gives its bearing back, so pen 0, bx -2 and advance 10 at scale 1 move
					// the pen by 12.
					pen += (pen + s * definition->bx < 0.0f ? s * (definition->advance - definition->bx) : s * definition->advance);
				}
			}
		}
		// The last current sequences have not been pushed by switchSequence yet, so they are
		// flushed here when they hold vertices.
		if (!this->currentTextSequence.vertices.empty())
		{
			this->building.textSequences.push_back(std::move(this->currentTextSequence));
		}
		if (!this->currentShadowSequence.vertices.empty())
		{
			this->building.shadowSequences.push_back(std::move(this->currentShadowSequence));
		}
		if (!this->currentBorderSequence.vertices.empty())
		{
			this->building.borderSequences.push_back(std::move(this->currentBorderSequence));
		}
		RenderText result;
		result.textSequences = optimizeSequences(std::move(this->building.textSequences));
		result.shadowSequences = optimizeSequences(std::move(this->building.shadowSequences));
		result.borderSequences = optimizeSequences(std::move(this->building.borderSequences));
		// Members are reset so no sequence, font or page pointer is kept between builds.
		this->building = RenderText();
		this->currentTextSequence = RenderSequence();
		this->currentShadowSequence = RenderSequence();
		this->currentBorderSequence = RenderSequence();
		this->currentFont = nullptr;
		this->currentTexture = nullptr;
		return result;
	}

	// Merges sequences that share a texture and red, green and blue, ignoring alpha, into the
	// earliest one, keeping first-appearance order: [A red, B red, A red] becomes [A red with both
	// runs, B red]. A merged sequence keeps the first one's alpha.
	qarray<RenderSequence> Renderer::optimizeSequences(qarray<RenderSequence> sequences)
	{
		qarray<RenderSequence> result;
		std::vector<bool> taken(sequences.size(), false);
		for (size_t i = 0; i < sequences.size(); ++i)
		{
			if (taken[i])
			{
				continue;
			}
			RenderSequence merged = std::move(sequences.at(i));
			for (size_t j = i + 1; j < sequences.size(); ++j)
			{
				RenderSequence& other = sequences.at(j);
				if (!taken[j] && other.texture == merged.texture && other.color.r == merged.color.r &&
					other.color.g == merged.color.g && other.color.b == merged.color.b)
				{
					merged.vertices.insert(merged.vertices.end(), other.vertices.begin(), other.vertices.end());
					taken[j] = true;
				}
			}
			result.push_back(std::move(merged));
		}
		return result;
	}

	void Renderer::drawRenderSequences(const RenderText& value, tovan::Color color)
	{
		// Shadows are drawn first, then borders, then text on top.
		const int alpha = color.a;
		for (const RenderSequence& sequence : value.shadowSequences)
		{
			tovan::Color c = sequence.color;
			// Shadow alpha is scaled once by the call's alpha: 255 with alpha 128 gives 128.
			c.a = (unsigned char)((int)c.a * alpha / 255);
			this->drawRenderSequence(sequence, c);
		}
		for (const RenderSequence& sequence : value.borderSequences)
		{
			tovan::Color c = sequence.color;
			// Border alpha is scaled twice: 255 with alpha 128 gives 255*128*128/65025, which is
			// 64 in integer math; the product cannot overflow an int.
			c.a = (unsigned char)((int)c.a * alpha * alpha / (255 * 255));
			this->drawRenderSequence(sequence, c);
		}
		for (const RenderSequence& sequence : value.textSequences)
		{
			tovan::Color c = sequence.color;
			// Text takes the call's alpha directly, replacing the sequence's own alpha.
			c.a = color.a;
			this->drawRenderSequence(sequence, c);
		}
	}

	void Renderer::drawRenderSequence(const RenderSequence& sequence, tovan::Color color)
	{
		// Sequences that would draw nothing, including fully transparent ones, are skipped before
		// any render state changes.
		if (sequence.vertices.empty() || sequence.texture == nullptr || color.a == 0 || tovan::renderSystem == nullptr)
		{
			return;
		}
		tovan::RenderSystem* system = tovan::renderSystem;
		system->bindTexture(sequence.texture);
		// Alpha-only textures are drawn in ALPHA_MAP mode, and the mode is set back to DEFAULT
		// afterwards so later drawing is unaffected.
		bool alphaOnly = (sequence.texture->getFormat() == tovan::Image::ALPHA);
		system->setTextureColorMode(alphaOnly ? tovan::ColorMode::ALPHA_MAP : tovan::ColorMode::DEFAULT, 1.0f);
		tovan::TexturedVertex* vertices = const_cast<tovan::TexturedVertex*>(sequence.vertices.data());
		// Opaque white uses the render overload without a colour.
		if (color == tovan::Color(255, 255, 255, 255))
		{
			system->render(tovan::TRIANGLE_LIST, vertices, (int)sequence.vertices.size());
		}
		else
		{
			system->render(tovan::TRIANGLE_LIST, vertices, (int)sequence.vertices.size(), color);
		}
		system->setTextureColorMode(tovan::ColorMode::DEFAULT, 1.0f);
	}
}
