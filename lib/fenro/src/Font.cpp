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
		this->characters.clear();
		this->pageOfCode.clear();
		for (Page& page : this->pages)
		{
			delete page.texture;
		}
		this->pages.clear();
	}

	tovan::Texture* Font::getTexture(unsigned int code)
	{
		auto it = this->pageOfCode.find(code);
		if (it == this->pageOfCode.end() || it->second < 0 || it->second >= (int)this->pages.size())
		{
			return nullptr;
		}
		return this->pages[it->second].texture;
	}

	bool Font::hasChar(unsigned int code)
	{
		return this->characters.hasKey(code);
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
		auto it = this->characters.find(code);
		return (it != this->characters.end() ? &it->second : nullptr);
	}

	void Font::_setCharacter(unsigned int code, const CharacterDefinition& definition, int pageIndex)
	{
		this->characters[code] = definition;
		if (pageIndex >= 0 && pageIndex < (int)this->pages.size() && this->pageOfCode.find(code) == this->pageOfCode.end())
		{
			this->pages[pageIndex].codes.push_back(code);
			this->pageOfCode[code] = pageIndex;
		}
	}

	void Font::_clearCharacters()
	{
		this->characters.clear();
		this->pageOfCode.clear();
		for (Page& page : this->pages)
		{
			page.codes.clear();
		}
	}

	RenderRectangle Font::makeRenderRectangle(const vekta::Rectangle& clip, const vekta::Rectangle& dest, unsigned int code)
	{
		RenderRectangle result;
		result.dest = dest;
		bool overlaps = (clip.x + clip.width > dest.x && dest.x + dest.width > clip.x &&
			clip.y + clip.height > dest.y && dest.y + dest.height > clip.y);
		if (!overlaps)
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
		int textureWidth = texture->getWidth();
		int textureHeight = texture->getHeight();
		if (textureWidth <= 0 || textureHeight <= 0)
		{
			return result;
		}
		vekta::Vector2 reciprocal(1.0f / textureWidth, 1.0f / textureHeight);
		const vekta::Rectangle& cell = definition->rect;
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
