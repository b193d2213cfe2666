#pragma once

#include "tovanui/Image.h"

namespace tovanui
{
	// The image named "null": no texture, draws nothing.
	class NullImage : public Image
	{
	public:
		NullImage();
		~NullImage() override;

		void draw(const vekta::Rectangle& rect, tovan::Color color) override;
		using Image::draw;
	};
}
