#pragma once
// Stand-ins the GUI benchmarks draw through: a render system that only counts vertices, a
// font whose printable characters are all 8 pixels wide without glyph pages (layout without
// textures), and an object that paints its rectangle as a coloured quad does.

#include <fenro/CharacterDefinition.h>
#include <fenro/Font.h>
#include <tovan/RenderSystem.h>
#include <tovan/tovanMain.h>
#include <tovanui/Object.h>

#include "../../lib/tovan/testsupport/NullRenderSystem.h"

namespace benchsupport
{
	class CountingRenderSystem : public NullRenderSystem
	{
	public:
		long long vertices = 0;

		CountingRenderSystem() : NullRenderSystem("Counting") { }

		void render(tovan::RenderOperation, tovan::ColoredTexturedVertex*, int n) override { this->vertices += n; }
		void render(tovan::RenderOperation, tovan::ColoredVertex*, int n) override { this->vertices += n; }
		void render(tovan::RenderOperation, tovan::TexturedVertex*, int n, tovan::Color) override { this->vertices += n; }
		void render(tovan::RenderOperation, tovan::TexturedVertex*, int n) override { this->vertices += n; }
		void render(tovan::RenderOperation, tovan::PlainVertex*, int n, tovan::Color) override { this->vertices += n; }
		void render(tovan::RenderOperation, tovan::PlainVertex*, int n) override { this->vertices += n; }
	};

	class PlainFont : public fenro::Font
	{
	public:
		explicit PlainFont(float lineHeight) : fenro::Font("bench")
		{
			this->height = 16.0f;
			this->lineHeight = lineHeight;
			this->descender = 3.0f;
			for (unsigned int code = 32; code < 127; ++code)
			{
				fenro::CharacterDefinition definition;
				definition.rect = vekta::Rectangle(0.0f, 0.0f, 8.0f, 16.0f);
				definition.advance = 8.0f;
				this->_setCharacter(code, definition, -1);
			}
		}
	};

	class Quad : public tovanui::Object
	{
	public:
		Quad(const qstr& name) : tovanui::Object(name) { }

		void draw() override { tovan::renderSystem->drawFilledRect(this->getDrawRect(), this->getDrawColor()); }
	};
}
