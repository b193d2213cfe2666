#pragma once

#include <quarn/qstr.h>
#include <vekta/Rectangle.h>
#include <vekta/Vector2.h>

#include "tovanui/BaseImage.h"

namespace tovanui
{
	class Texture;

	// A region of a GUI texture.
	class Image : public BaseImage
	{
	public:
		// The texture is not owned.
		Image(Texture* texture, const qstr& name, const vekta::Rectangle& srcRect);
		~Image() override;

		void draw(qarray<tovan::TexturedVertex> vertices, tovan::Color color) override;
		void draw(const vekta::Rectangle& rect, tovan::Color color) override;

		qstr getName() const { return this->name; }
		// "<dataset>.<name>" when a dataset holds the image, else the name.
		qstr getFullName() const;
		Texture* getTexture() const { return this->texture; }
		vekta::Rectangle getSrcRect() const { return this->srcRect; }
		// The size of the source rectangle.
		vekta::Vector2 getSrcSize() const { return this->srcRect.getSize(); }

	protected:
		Texture* texture;
		qstr name;
		vekta::Rectangle srcRect;
	};
}
