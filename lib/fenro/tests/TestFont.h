#pragma once
// A font of known metrics for the tests: every printable ASCII letter and the test
// ideographs advance 10 pixels with a 10 x 20 cell, a space advances 5; height 20,
// line height 24, descender 4. Glyph pages are optional (see TestRenderSystem.h).

#include <fenro/Font.h>
#include <quarn/qstr.h>

class TestFont : public fenro::Font
{
public:
	explicit TestFont(const qstr& name, float height = 20.0f, float lineHeight = 24.0f, float descender = 4.0f,
		float baseScale = 1.0f) : fenro::Font(name)
	{
		this->height = height;
		this->lineHeight = lineHeight;
		this->descender = descender;
		this->baseScale = baseScale;
		for (unsigned int code = 33; code < 127; ++code)
		{
			this->define(code, 10.0f, 10.0f);
		}
		this->define(' ', 5.0f, 0.0f);
		// Ideographs, kana and closing punctuation used by the tests.
		for (unsigned int code : {0x4E00u, 0x4E8Cu, 0x4E09u, 0x56DBu, 0x6587u, 0x5B57u, 0x3042u, 0x3044u, 0x3001u,
				 0x3002u, 0xFF01u, 0x20000u})
		{
			this->define(code, 20.0f, 20.0f);
		}
	}

	// Defines a glyph with its advance and cell width (the cell 20 high, bearings 0).
	void define(unsigned int code, float advance, float width, float bx = 0.0f, float by = 0.0f)
	{
		fenro::CharacterDefinition definition;
		definition.rect = vekta::Rectangle(0.0f, 0.0f, width, 20.0f);
		definition.advance = advance;
		definition.bx = bx;
		definition.by = by;
		this->_setCharacter(code, definition, this->pages.empty() ? -1 : 0);
	}

	// Gives the font one page holding every glyph defined so far (and later).
	void setPage(tovan::Texture* texture)
	{
		Page page;
		page.texture = texture;
		this->pages.push_back(page);
		for (auto& entry : this->characters)
		{
			this->_setCharacter(entry.first, entry.second, 0);
		}
	}

	// Lays the glyph cells out on the page, 32 per row of 32 x 32 texels.
	void layCells()
	{
		int index = 0;
		for (auto& entry : this->characters)
		{
			entry.second.rect.x = (float)((index % 32) * 32);
			entry.second.rect.y = (float)((index / 32) * 32);
			++index;
		}
	}

	int hasCharCalls = 0;

	bool hasChar(unsigned int code) override
	{
		++this->hasCharCalls;
		return fenro::Font::hasChar(code);
	}
};
