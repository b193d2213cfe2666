#pragma once
// An image of one plain colour, named "0x" + RRGGBB or RRGGBBAA. A chapter makes one when an
// object asks for such a name; the engine frees it once nothing has drawn or named it for
// five seconds.

#include <quarn/qarray.h>
#include <quarn/qstr.h>
#include <tovan/Color.h>
#include <tovan/Vertex.h>
#include <tovanui/Image.h>

namespace kelm
{
	class ColorImage : public tovanui::Image
	{
	public:
		// The colour comes from the name; a name that is not "0x" and 6 or 8 hex digits
		// throws the colour parser's quarn::exception and no image is made.
		explicit ColorImage(const qstr& name);
		~ColorImage() override;

		// The colour of the draw is the image's colour times the one given; the image's
		// texture, tint and colour mode take no part. A clip rectangle is in fractions.
		void draw(const vekta::Rectangle& rect, tovan::Color tint) override;
		// The vertices' texture coordinates are dropped; an empty list draws nothing.
		void draw(qarray<tovan::TexturedVertex> vertices, tovan::Color tint) override;

		// Once per frame: images idle for more than five seconds that no object of any
		// dataset uses and no composite image names leave their dataset and are deleted.
		static void updateAll(float timeDelta);
		// The live colour images, oldest first.
		static const qarray<ColorImage*>& getAll();

		// Seconds since the image was last drawn or found in use.
		float idleTime = 0.0f;
		// Hides the image's tint of the same name: this is what the image shows.
		tovan::Color color;
		// The corners of the last rectangle drawn, in strip order.
		tovan::PlainVertex quad[4];
	};
}
