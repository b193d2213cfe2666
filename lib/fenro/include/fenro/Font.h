#pragma once
// The base of every font: a name, metrics in pixels, the definitions of its glyphs and
// the page textures that hold them. Subclasses fill the glyphs (on demand or up front).

#include <quarn/qarray.h>
#include <quarn/qmap.h>
#include <quarn/qstr.h>
#include <vekta/Rectangle.h>

#include "fenro/CharacterDefinition.h"
#include "fenro/CharacterTable.h"
#include "fenro/RenderRectangle.h"

namespace tovan
{
	class Texture;
}

namespace fenro
{
	class Font
	{
	public:
		// One page texture and the code points whose glyphs it holds.
		struct Page
		{
			tovan::Texture* texture = nullptr;
			qarray<unsigned int> codes;
		};

		explicit Font(const qstr& name);
		// Deletes the pages and their textures.
		virtual ~Font();

		// The page texture holding the glyph; null when no page does.
		virtual tovan::Texture* getTexture(unsigned int code);
		// Whether the font has a definition for the code point.
		virtual bool hasChar(unsigned int code);

		// The pages' textures in page order.
		qarray<tovan::Texture*> getTextures() const;
		// The glyph's quad cut to clip, with texture coordinates that match the cut. A
		// glyph outside clip keeps dest and gets a zero source.
		RenderRectangle makeRenderRectangle(const vekta::Rectangle& clip, const vekta::Rectangle& dest, unsigned int code);
		// The same for a cell of a page of the given size, known to the caller.
		static RenderRectangle makeRenderRectangle(const vekta::Rectangle& clip, const vekta::Rectangle& dest,
			const vekta::Rectangle& cell, int textureWidth, int textureHeight);
		// Whether dest and clip overlap strictly: only then is a quad cut and its page read.
		static bool overlaps(const vekta::Rectangle& clip, const vekta::Rectangle& dest)
		{
			return (clip.x + clip.width > dest.x && dest.x + dest.width > clip.x && clip.y + clip.height > dest.y &&
				dest.y + dest.height > clip.y);
		}

		qstr getName() const { return this->name; }
		// Effective metrics: the stored value times scale times base scale.
		float getHeight() const { return this->height * this->scale * this->baseScale; }
		float getLineHeight() const { return this->lineHeight * this->scale * this->baseScale; }
		float getDescender() const { return this->descender * this->scale * this->baseScale; }
		// The scale of the last lookup by name ("name:scale").
		float getScale() const { return this->scale; }
		void setScale(float value) { this->scale = value; }
		// The scale the font was created with.
		float getBaseScale() const { return this->baseScale; }
		bool hasCustomDescender() const { return this->customDescender; }
		// The definition of a glyph; null when the font has none (nothing is created).
		const CharacterDefinition* findCharacter(unsigned int code) const;
		// Every definition, by code point.
		const qmap<unsigned int, CharacterDefinition>& getCharacters() const { return this->characters.map(); }

	protected:
		qstr name;
		float height;
		float scale;
		float baseScale;
		float lineHeight;
		float descender;
		bool customDescender;
		// Definitions by code point; a subclass may fill it directly or through _setCharacter.
		CharacterTable characters;
		qarray<Page> pages;

		// Stores a glyph's definition and, the first time, records it in the page.
		void _setCharacter(unsigned int code, const CharacterDefinition& definition, int pageIndex);
		// Forgets every definition and the page records; the textures are not touched.
		void _clearCharacters();
	};
}
