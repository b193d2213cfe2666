#pragma once
// A named region of a GUI texture that objects draw into a rectangle of the screen, with
// a clip rectangle, a tint, blend and colour modes, and a region stored turned or
// mirrored in the texture. Main thread only.

#include <quarn/qstr.h>
#include <tovan/BlendMode.h>
#include <tovan/ColorMode.h>
#include <tovan/RenderOperation.h>
#include <vekta/Rectangle.h>
#include <vekta/Vector2.h>

#include "tovanui/BaseImage.h"
#include "tovanui/PropertyDescription.h"

namespace tovanui
{
	class Texture;

	class Image : public BaseImage
	{
	public:
		// The texture is not owned; srcRect is in the GUI texture's pixels (for a rotated
		// image x and y lie in the texture, w and h are the upright size).
		Image(Texture* texture, const qstr& name, const vekta::Rectangle& srcRect);
		~Image() override;

		// Draws a triangle list whose u and v run from 0 to 1 across the image.
		void draw(qarray<tovan::TexturedVertex> vertices, tovan::Color color) override;
		// Draws the image (or its clipped part) stretched into the rectangle.
		void draw(const vekta::Rectangle& rect, tovan::Color color) override;

		// The property table: "rect", "position", "size", "x", "y", "w", "h", the clip forms,
		// "color", "rotated", "invert_x", "invert_y", "blend_mode", "color_mode",
		// "color_mode_factor", "texture" and "dataset".
		virtual qarray<PropertyDescription> getPropertyDescriptions() const;
		// The value as text; "" for a name the image does not know.
		virtual qstr getProperty(const qstr& name);
		// True when the name is known (also when its value is refused with a warning).
		// Malformed rectangle, vector or colour text raises.
		virtual bool setProperty(const qstr& name, const qstr& value);

		qstr getName() const { return this->name; }
		// "<dataset>.<name>" when a dataset holds the image, else the name.
		qstr getFullName() const;
		Texture* getTexture() const { return this->texture; }
		vekta::Rectangle getSrcRect() const { return this->srcRect; }
		void setSrcRect(const vekta::Rectangle& value);
		// The size of the source rectangle.
		vekta::Vector2 getSrcSize() const { return this->srcRect.getSize(); }
		// The part drawn, in the image's upright pixels; in force while its width and height
		// are both greater than 0.
		vekta::Rectangle getClipRect() const { return this->clipRect; }
		void setClipRect(const vekta::Rectangle& value);
		tovan::Color getColor() const { return this->color; }
		void setColor(tovan::Color value) { this->color = value; }
		tovan::BlendMode getBlendMode() const { return this->blendMode; }
		void setBlendMode(tovan::BlendMode value) { this->blendMode = value; }
		tovan::ColorMode getColorMode() const { return this->colorMode; }
		float getColorModeFactor() const { return this->colorModeFactor; }
		void setColorMode(tovan::ColorMode mode, float factor);
		bool isRotated() const { return this->rotated; }
		void setRotated(bool value);
		bool isInvertX() const { return this->invertX; }
		void setInvertX(bool value);
		bool isInvertY() const { return this->invertY; }
		void setInvertY(bool value);
		// The quad of the last rectangle draw: top-left, top-right, bottom-left, bottom-right.
		const tovan::TexturedVertex* getVertices() const { return this->vertices; }

	protected:
		Texture* texture;
		qstr name;
		vekta::Rectangle srcRect;
		vekta::Rectangle clipRect;
		tovan::Color color;
		tovan::BlendMode blendMode;
		tovan::ColorMode colorMode;
		float colorModeFactor;
		bool rotated;
		bool invertX;
		bool invertY;
		tovan::TexturedVertex vertices[4];
		bool textureCoordinatesLoaded;
		// The GUI texture size the texture coordinates were computed for.
		int texCoordWidth;
		int texCoordHeight;

		// The source rectangle cut to the clip rectangle, in texture orientation.
		vekta::Rectangle _getClippedSrcRect() const;
		// Computes the texture coordinates of the quad when they are due (never computed,
		// the source or clip changed, or the texture's size changed); true when it did.
		// They stay due while the texture has no size.
		bool _updateTexCoords();
		// Loads the texture and binds its render texture; false when it cannot be drawn.
		bool _bindTexture();
		// Renders the textured vertices with the image's modes, without a colour for opaque
		// white; the modes are put back to their defaults afterwards.
		void _render(tovan::RenderOperation operation, tovan::TexturedVertex* vertices, int count, tovan::Color color);
		// The tint applied to a draw colour.
		tovan::Color _tinted(tovan::Color drawColor) const;
		// Stores a geometry value that differs and makes the texture coordinates due.
		void _setGeometry(float& field, float value);
		// The warning for a property value outside its word list.
		void _warnBadValue(const qstr& name, const qstr& value) const;
	};
}
