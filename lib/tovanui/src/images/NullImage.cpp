#include "tovanui/NullImage.h"

namespace tovanui
{
	NullImage::NullImage() :
		Image(nullptr, "null", vekta::Rectangle(0.0f, 0.0f, 0.0f, 0.0f))
	{
	}

	NullImage::~NullImage()
	{
	}

	void NullImage::draw(const vekta::Rectangle& rect, tovan::Color color)
	{
		(void)rect;
		(void)color;
	}
}
