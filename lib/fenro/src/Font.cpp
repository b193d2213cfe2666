#include "fenro/Font.h"

#include <tovan/Texture.h>

namespace fenro
{
	Font::Font(const qstr& name) : name(name), height(0.0f), scale(1.0f), baseScale(1.0f), lineHeight(0.0f),
		descender(0.0f), customDescender(false), latinGlyphs(256)
	{
	}

	Font::~Font()
	{
		this->_clearCharacters();
		for (Page& page : this->pages)
		{
			delete page.texture;
		}
		this->pages.clear();
	}

	tovan::Texture* Font::getTexture(unsigned int code)
	{
		const Glyph* glyph = this->_findGlyph(code);
		if (glyph == nullptr || glyph->page < 0 || glyph->page >= (int)this->pages.size())
		{
			return nullptr;
		}
		return this->pages[glyph->page].texture;
	}

	bool Font::hasChar(unsigned int code)
	{
		return (this->_findGlyph(code) != nullptr);
	}

	qarray<tovan::Texture*> Font::getTextures() const
	{
		qarray<tovan::Texture*> result;
		for (const Page& page : this->pages)
		{
			result.push_back(page.texture);
		}
		return result;
	}

	const CharacterDefinition* Font::findCharacter(unsigned int code) const
	{
		const Glyph* glyph = this->_findGlyph(code);
		return (glyph != nullptr ? glyph->definition : nullptr);
	}

	void Font::_setCharacter(unsigned int code, const CharacterDefinition& definition, int pageIndex)
	{
		CharacterDefinition& stored = this->characters[code];
		stored = definition;
		Glyph& glyph = (code < 256 ? this->latinGlyphs[code] : this->otherGlyphs[code]);
		glyph.definition = &stored;
		// A code point stays in the first page recorded for it.
		if (pageIndex >= 0 && pageIndex < (int)this->pages.size() && glyph.page < 0)
		{
			this->pages[pageIndex].codes.push_back(code);
			glyph.page = pageIndex;
		}
	}

	void Font::_clearCharacters()
	{
		this->characters.clear();
		this->latinGlyphs.assign(256, Glyph());
		this->otherGlyphs.clear();
		for (Page& page : this->pages)
		{
			page.codes.clear();
		}
	}

	RenderRectangle Font::makeRenderRectangle(const vekta::Rectangle& clip, const vekta::Rectangle& dest, unsigned int code)
	{
		RenderRectangle result;
		result.dest = dest;
		if (!overlaps(clip, dest))
		{
			return result;
		}
		tovan::Texture* texture = this->getTexture(code);
		const CharacterDefinition* definition = this->findCharacter(code);
		// Without a page or a definition there is nothing to sample: the zero source stays.
		if (texture == nullptr || definition == nullptr)
		{
			return result;
		}
		const int width = texture->getWidth();
		const int height = texture->getHeight();
		return makeRenderRectangle(clip, dest, definition->rect, width, height);
	}

	RenderRectangle Font::makeRenderRectangle(const vekta::Rectangle& clip, const vekta::Rectangle& dest,
		const vekta::Rectangle& cell, int textureWidth, int textureHeight)
	{
		RenderRectangle result;
		result.dest = dest;
		if (!overlaps(clip, dest) || textureWidth <= 0 || textureHeight <= 0)
		{
			return result;
		}
		vekta::Vector2 reciprocal(1.0f / textureWidth, 1.0f / textureHeight);
		float left = (clip.x > dest.x ? (dest.x + dest.width - clip.x) / dest.width : 1.0f);
		float top = (clip.y > dest.y ? (dest.y + dest.height - clip.y) / dest.height : 1.0f);
		float right = (dest.x + dest.width > clip.x + clip.width ? (clip.x + clip.width - dest.x) / dest.width : 1.0f);
		float bottom = (dest.y + dest.height > clip.y + clip.height ? (clip.y + clip.height - dest.y) / dest.height : 1.0f);
		result.dest.x = dest.x + dest.width * (1.0f - left);
		result.dest.y = dest.y + dest.height * (1.0f - top);
		result.dest.width = dest.width * (left + right - 1.0f);
		result.dest.height = dest.height * (top + bottom - 1.0f);
		result.src.x = (cell.x + cell.width * (1.0f - left)) * reciprocal.x;
		result.src.y = (cell.y + cell.height * (1.0f - top)) * reciprocal.y;
		result.src.width = cell.width * (left + right - 1.0f) * reciprocal.x;
		result.src.height = cell.height * (top + bottom - 1.0f) * reciprocal.y;
		return result;
	}
}
