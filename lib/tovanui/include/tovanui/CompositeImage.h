#pragma once
// An image with no texture of its own, drawn as a list of other images, each into its
// own part of the composite, scaled with it and clipped by the composite's clip rectangle.

#include "tovanui/Image.h"

namespace tovanui
{
	class CompositeImage : public Image
	{
	public:
		// One part: an image (not owned, of any dataset) and where it lies in the
		// composite's own units.
		struct ImageRef
		{
			Image* image = nullptr;
			vekta::Rectangle rect;
		};

		// The source rectangle is (0, 0, size).
		CompositeImage(const qstr& name, const vekta::Vector2& size);
		~CompositeImage() override;

		// Not supported: logs a warning and draws nothing.
		void draw(qarray<tovan::TexturedVertex> vertices, tovan::Color color) override;
		// Draws every part, in order, with its own tint and modes.
		void draw(const vekta::Rectangle& rect, tovan::Color color) override;

		// A copy of the parts.
		qarray<ImageRef> getReferences() const { return this->references; }
		// Appends a part.
		void addReference(Image* image, const vekta::Rectangle& rect);
		void clearReferences() { this->references.clear(); }
		bool isRestoreClipRects() const { return this->restoreClipRects; }
		// Points every part showing an image of the dataset at the replacement (a dataset
		// that unloads must leave no part pointing into it).
		void replaceImagesOfDataset(const Dataset* dataset, Image* replacement)
		{
			for (ImageRef& reference : this->references)
			{
				if (reference.image != nullptr && reference.image->getDataset() == dataset)
				{
					reference.image = replacement;
				}
			}
		}

	protected:
		bool restoreClipRects;
		qarray<ImageRef> references;
	};
}
