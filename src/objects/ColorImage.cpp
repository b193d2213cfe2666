/*
 * Keeps a process-wide list of live single-colour images and draws each one in the colour parsed
 * from its name, either as a flat rectangle or as a vertex list. The constructor adds the image to
 * the list and the destructor removes it, so getAll only ever returns live objects. Every draw
 * resets the image's idle timer. updateAll, run once per frame, advances each timer and picks the
 * images their dataset holds under their own name that have been idle past the limit. It spares
 * any image an object or composite image still uses, then unregisters the rest and deletes them.
 */
#include "objects/ColorImage.h"

#include <algorithm>
#include <unordered_set>

#include <quarn/qlog.h>
#include <tovan/RenderSystem.h>
#include <tovan/tovanMain.h>
#include <tovanui/CompositeImage.h>
#include <tovanui/Dataset.h>
#include <tovanui/Object.h>
#include <tovanui/tovanuiMain.h>

namespace kelm
{
	// The timer must go strictly past this value in seconds, so an image idle for exactly 5.0 s is
	// kept.
	static const float idleSeconds = 5.0f;

	static qarray<ColorImage*>& liveImages()
	{
		// As a function-local static, the list is built on first use, so an image made during
		// another unit's static start-up still finds it.
		static qarray<ColorImage*> images;
		return images;
	}

	// Parsed before the image joins the live list, so a bad name leaves nothing behind.
	static tovan::Color colorOfName(const qstr& name)
	{
		tovan::Color color;
		color.set(name);
		return color;
	}

	// The base image has no texture and a unit source rectangle, so draw's zero-size guard passes
	// and a clip rectangle is read as fractions of the drawn rectangle.
	ColorImage::ColorImage(const qstr& name) :
		tovanui::Image(nullptr, name, vekta::Rectangle(0.0f, 0.0f, 1.0f, 1.0f)), color(colorOfName(name))
	{
		// The image is listed only after the base and the colour are built, so a colour parse that
		// throws never leaves a half-made image in the list.
		liveImages().push_back(this);
	}

	ColorImage::~ColorImage()
	{
		qarray<ColorImage*>& images = liveImages();
		// Erase-remove drops every entry equal to this; if the image is not listed, the list stays
		// as it is.
		images.erase(std::remove(images.begin(), images.end(), this), images.end());
	}

	const qarray<ColorImage*>& ColorImage::getAll()
	{
		return liveImages();
	}

	void ColorImage::draw(const vekta::Rectangle& rect, tovan::Color tint)
	{
		// A zero-sized source would divide by zero below, so nothing is drawn. Returning here also
		// skips the idle reset, so the timer keeps running.
		if (this->srcRect.width == 0.0f || this->srcRect.height == 0.0f)
		{
			return;
		}
		vekta::Rectangle d = rect;
		// The clip is scaled from source units to destination units. For rect (10,20,200,100), src
		// 1x1 and clip (0.5,0,0.5,1): sx=200 and sy=100, so d=(110,20,100,100).
		if (this->clipRect.width != 0.0f || this->clipRect.height != 0.0f)
		{
			float sx = rect.width / this->srcRect.width;
			float sy = rect.height / this->srcRect.height;
			d = vekta::Rectangle(rect.x + this->clipRect.x * sx, rect.y + this->clipRect.y * sy, this->clipRect.width * sx, this->clipRect.height * sy);
		}
		// The reset comes before the render-system check, so a draw without a render system still
		// counts as use.
		this->idleTime = 0.0f;
		// The corners run top-left, top-right, bottom-left, bottom-right, which a triangle strip
		// turns into two triangles covering the rectangle.
		const float corners[4][2] = { { d.x, d.y }, { d.x + d.width, d.y }, { d.x, d.y + d.height }, { d.x + d.width, d.y + d.height } };
		for (int i = 0; i < 4; ++i)
		{
			this->quad[i].x = corners[i][0];
			this->quad[i].y = corners[i][1];
			this->quad[i].z = 0.0f;
		}
		tovan::RenderSystem* renderSystem = tovan::renderSystem;
		if (renderSystem == nullptr)
		{
			return;
		}
		// The image's blend mode applies to this call only and goes back to DEFAULT afterwards, so
		// later draws are unaffected.
		renderSystem->setTextureBlendMode(this->blendMode);
		renderSystem->render(tovan::TRIANGLE_STRIP, this->quad, 4, this->color * tint);
		renderSystem->setTextureBlendMode(tovan::BlendMode::DEFAULT);
	}

	void ColorImage::draw(qarray<tovan::TexturedVertex> vertices, tovan::Color tint)
	{
		// The timer is reset even when the list is empty or there is no render system.
		this->idleTime = 0.0f;
		tovan::RenderSystem* renderSystem = tovan::renderSystem;
		if (vertices.empty() || renderSystem == nullptr)
		{
			return;
		}
		// The colour is packed into the render system's native form once and shared by every
		// vertex.
		uint32_t native = renderSystem->getNativeColorUInt(this->color * tint);
		qarray<tovan::ColoredVertex> colored(vertices.size());
		for (size_t i = 0; i < vertices.size(); ++i)
		{
			colored.at(i).x = vertices.at(i).x;
			colored.at(i).y = vertices.at(i).y;
			colored.at(i).z = vertices.at(i).z;
			colored.at(i).color = native;
		}
		renderSystem->setTextureBlendMode(this->blendMode);
		renderSystem->render(tovan::TRIANGLE_LIST, colored.data(), (int)colored.size());
		renderSystem->setTextureBlendMode(tovan::BlendMode::DEFAULT);
	}

	// Every image an object of any dataset draws or holds, and every part of a composite
	// image: deleting one of these would leave a dangling pointer.
	static std::unordered_set<const tovanui::BaseImage*> imagesInUse()
	{
		std::unordered_set<const tovanui::BaseImage*> used;
		for (const auto& datasetEntry : tovanui::getDatasets())
		{
			tovanui::Dataset* dataset = datasetEntry.second;
			for (const auto& objectEntry : dataset->getObjects())
			{
				for (tovanui::BaseImage* image : objectEntry.second->getUsedImages())
				{
					used.insert(image);
				}
			}
			for (const auto& imageEntry : dataset->getImages())
			{
				// Only composite images are searched for references; any other dataset image adds
				// nothing to the set.
				tovanui::CompositeImage* composite = dynamic_cast<tovanui::CompositeImage*>(imageEntry.second);
				if (composite != nullptr)
				{
					for (const tovanui::CompositeImage::ImageRef& reference : composite->getReferences())
					{
						used.insert(reference.image);
					}
				}
			}
		}
		return used;
	}

	void ColorImage::updateAll(float timeDelta)
	{
		qarray<ColorImage*> idle;
		for (ColorImage* image : liveImages())
		{
			image->idleTime += timeDelta;
			// An image no dataset holds under its name belongs to whoever made it.
			tovanui::Dataset* dataset = image->getDataset();
			// An image with no dataset, or one whose name maps to a different entry, is never a
			// candidate, however long it idles.
			if (image->idleTime > idleSeconds && dataset != nullptr && dataset->getImages().tryGet(image->getName(), nullptr) == image)
			{
				idle.push_back(image);
			}
		}
		if (idle.empty())
		{
			return;
		}
		// The full walk over every dataset happens only when at least one candidate exists.
		std::unordered_set<const tovanui::BaseImage*> used = imagesInUse();
		qarray<ColorImage*> unused;
		for (ColorImage* image : idle)
		{
			if (used.count(image) > 0)
			{
				// An image still in use starts a new idle period, so it is checked again only
				// after another five idle seconds.
				image->idleTime = 0.0f;
				continue;
			}
			tovanui::Dataset* dataset = image->getDataset();
			qlog::debug("kelm", "Unregistering ColorImage from " + dataset->getName() + " dataset: " + image->getName());
			// The image is unregistered before it is deleted, so the dataset no longer hands out
			// its pointer.
			dataset->unregisterImage(image);
			unused.push_back(image);
		}
		for (ColorImage* image : unused)
		{
			// Each destructor removes the image from the live list; the list is not being iterated
			// here, only the local copies.
			delete image;
		}
	}
}
