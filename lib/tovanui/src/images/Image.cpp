// Images: the texture region, names and drawing. Drawing grows here with the texture work.

#include "tovanui/Image.h"

#include "tovanui/Dataset.h"

namespace tovanui
{
	Image::Image(Texture* texture, const qstr& name, const vekta::Rectangle& srcRect) :
		BaseImage(), texture(texture), name(name), srcRect(srcRect)
	{
	}

	Image::~Image()
	{
	}

	qstr Image::getFullName() const
	{
		if (this->dataset != nullptr)
		{
			return this->dataset->getName() + "." + this->name;
		}
		return this->name;
	}

	void Image::draw(qarray<tovan::TexturedVertex> vertices, tovan::Color color)
	{
		(void)vertices;
		(void)color;
	}

	void Image::draw(const vekta::Rectangle& rect, tovan::Color color)
	{
		(void)rect;
		(void)color;
	}
}
