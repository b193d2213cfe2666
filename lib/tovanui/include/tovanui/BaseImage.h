#pragma once

#include <quarn/qarray.h>
#include <tovan/Color.h>
#include <tovan/Vertex.h>
#include <vekta/Rectangle.h>

namespace tovanui
{
	class Dataset;

	// The base of every image a dataset holds.
	class BaseImage
	{
	public:
		friend class Dataset;

		BaseImage();
		virtual ~BaseImage();

		// Draws a caller-built triangle list with the image's texture and a colour.
		virtual void draw(qarray<tovan::TexturedVertex> vertices, tovan::Color color) = 0;
		// Draws the image stretched into a rectangle with a colour.
		virtual void draw(const vekta::Rectangle& rect, tovan::Color color) = 0;

		// The dataset holding the image; null when none does.
		Dataset* getDataset() const { return this->dataset; }

	protected:
		Dataset* dataset;
	};
}
