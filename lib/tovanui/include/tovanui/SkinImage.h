#pragma once
// A nine-part image: the skin rectangle marks the centre that stretches; the borders
// around it keep their size.

#include "tovanui/Image.h"

namespace tovanui
{
	class SkinImage : public Image
	{
	public:
		SkinImage(Texture* texture, const qstr& name, const vekta::Rectangle& srcRect);
		~SkinImage() override;

		// Not supported: logs a warning and draws nothing.
		void draw(qarray<tovan::TexturedVertex> vertices, tovan::Color color) override;
		// Draws the borders at their size and stretches the centre to fill the rectangle.
		void draw(const vekta::Rectangle& rect, tovan::Color color) override;

		// "skin_rect", "skin_position", "skin_size", "skin_x", "skin_y", "skin_w", "skin_h",
		// then the image's table.
		qarray<PropertyDescription> getPropertyDescriptions() const override;
		qstr getProperty(const qstr& name) override;
		bool setProperty(const qstr& name, const qstr& value) override;

		// The stretching centre, in the image's upright pixels from its top-left corner.
		vekta::Rectangle getSkinRect() const { return this->skinRect; }
		void setSkinRect(const vekta::Rectangle& value);
		// The triangle list of the last draw (up to 54 vertices).
		qarray<tovan::TexturedVertex> getGrid() const { return this->grid; }

	protected:
		vekta::Rectangle skinRect;
		vekta::Rectangle lastDrawRect;
		bool gridValid;
		qarray<tovan::TexturedVertex> grid;

		// Rebuilds the grid for the target rectangle from the quad's texture coordinates.
		void _buildGrid(const vekta::Rectangle& rect);
		// Stores a skin value that differs and makes the grid due.
		void _setSkin(float& field, float value);
	};
}
