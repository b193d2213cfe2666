/*
 * Keeps glyph definitions keyed by code point and a list of texture pages, where each page holds a
 * texture and the codes assigned to it. _setCharacter stores a definition and ties the code to one
 * page the first time. getTexture resolves a code to its page's texture, through the recorded page
 * index or by scanning the page lists. makeRenderRectangle turns a destination rectangle and a
 * glyph's cell into a clipped destination and normalized texture coordinates. The destructor
 * deletes every page texture, so a Font owns the textures in its pages.
 */
#include "fenro/Font.h"

#include <tovan/Texture.h>

namespace fenro
{
	Font::Font(const qstr& name) : name(name), height(0.0f), scale(1.0f), baseScale(1.0f), lineHeight(0.0f),
		descender(0.0f), customDescender(false)
	{
	}

	Font::~Font()
	{
		this->_clearCharacters();
		for (Page& page : this->pages)
		{
			// Each page texture is deleted here, so a texture placed in a page must not be deleted
			// anywhere else.
			delete page.texture;
		}
		this->pages.clear();
	}

	tovan::Texture* Font::getTexture(unsigned int code)
	{
		// A negative result means no page is recorded; an index past the page list also falls
		// through to the scan below, which returns the first page listing the code, or nullptr.
		const int recorded = this->characters.pageOf(code);
		if (recorded >= 0 && recorded < (int)this->pages.size())
		{
			return this->pages[recorded].texture;
		}
		// A subclass may list its glyphs in the pages itself.
		for (const Page& page : this->pages)
		{
			for (unsigned int listed : page.codes)
			{
				if (listed == code)
				{
					return page.texture;
				}
			}
		}
		return nullptr;
	}

	bool Font::hasChar(unsigned int code)
	{
		return (this->characters.lookup(code) != nullptr);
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
		return this->characters.lookup(code);
	}

	// The definition is always overwritten, but the page is set only once: setting code 65 with
	// page 0 and then page 1 replaces the definition, and 65 stays listed only in page 0. A
	// pageIndex out of range, such as -1, stores the definition with no page.
	void Font::_setCharacter(unsigned int code, const CharacterDefinition& definition, int pageIndex)
	{
		this->characters[code] = definition;
		// A code point stays in the first page recorded for it.
		if (pageIndex >= 0 && pageIndex < (int)this->pages.size() && this->characters.pageOf(code) < 0)
		{
			this->pages[pageIndex].codes.push_back(code);
			this->characters.setPage(code, pageIndex);
		}
	}

	// Drops definitions and page code lists but keeps the pages and their textures.
	void Font::_clearCharacters()
	{
		this->characters.clear();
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
		// The page's pixel size is read on each call and passed to the overload, which normalizes
		// the source by it.
		const int width = texture->getWidth();
		const int height = texture->getHeight();
		return makeRenderRectangle(clip, dest, definition->rect, width, height);
	}

	RenderRectangle Font::makeRenderRectangle(const vekta::Rectangle& clip, const vekta::Rectangle& dest,
		const vekta::Rectangle& cell, int textureWidth, int textureHeight)
	{
		RenderRectangle result;
		result.dest = dest;
		// A non-positive texture size returns early, which keeps the reciprocal below from
		// dividing by zero.
		if (!overlaps(clip, dest) || textureWidth <= 0 || textureHeight <= 0)
		{
			return result;
		}
		vekta::Vector2 reciprocal(1.0f / textureWidth, 1.0f / textureHeight);
		// Each factor is the fraction of dest kept on that side, and 1 means that side is not cut.
		// Example: dest x 10 width 20 and clip x 15 give left 0.75, so dest becomes x 15 width 15;
		// a cell at x 40 width 8 on a 256-wide page gives src x 42/256 and width 6/256.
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
