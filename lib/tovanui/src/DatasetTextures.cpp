// The dataset's textures: lookup, registration, localization and idle housekeeping.

#include <quarn/qlog.h>
#include <quarn/qrdir.h>
#include <tovan/RenderSystem.h>
#include <tovan/tovanMain.h>

#include "tovanui/Dataset.h"
#include "tovanui/Image.h"
#include "tovanui/Texture.h"
#include "tovanui/tovanuiMain.h"

namespace tovanui
{
	// Source tag passed with __LINE__ to the exceptions thrown here.
	static const char* const datasetSource = "src/Dataset";

	// Throws instead of returning nullptr for an unknown name.
	Texture* Dataset::getTexture(const qstr& name)
	{
		Texture* texture = this->textures.tryGet(name, nullptr);
		if (texture == nullptr)
		{
			throw _ResourceNotExistsException(name, "Texture", this, datasetSource, __LINE__);
		}
		return texture;
	}

	// Keyed by the texture's full filename, whereas parseTexture keys by the file's base name; a
	// taken key throws and leaves the map as it was.
	void Dataset::registerTexture(Texture* texture)
	{
		qstr key = texture->getFilename();
		if (this->textures.hasKey(key))
		{
			throw _ResourceExistsException(key, "Texture", this, datasetSource, __LINE__);
		}
		this->textures[key] = texture;
	}

	void Dataset::unregisterTexture(Texture* texture)
	{
		qstr key = texture->getFilename();
		if (!this->textures.hasKey(key))
		{
			throw _ResourceNotExistsException(key, "Texture", this, datasetSource, __LINE__);
		}
		this->textures.erase(key);
	}

	void Dataset::updateTextures(float timeDelta)
	{
		for (const auto& entry : this->textures)
		{
			entry.second->update(timeDelta);
		}
		// An image covering a whole texture that was not loaded when the image was made
		// takes the texture's size once it is known.
		for (Image* image : qarray<Image*>(this->wholeTextureImages))
		{
			// The loop runs over a copy, since images are removed from the list inside it.
			Texture* texture = image->getTexture();
			// Images stay listed until their texture is loaded and are retried on every update.
			if (texture == nullptr || texture->getRenderTexture() == nullptr || !texture->getRenderTexture()->isLoaded())
			{
				continue;
			}
			image->setSrcRect(vekta::Rectangle(0.0f, 0.0f, (float)texture->getWidth(), (float)texture->getHeight()));
			this->wholeTextureImages.remove(image);
		}
	}

	// Looks for the file in a subfolder named after the localization: "ui/ok.png" with "de" tries
	// "ui/de/ok.png". The original name is kept when no localization is set, no render system
	// exists, nothing is found, or the found file lies outside the folder limit.
	qstr Dataset::makeLocalizedTextureName(const qstr& filename)
	{
		qstr localization = getLocalization();
		if (localization == "" || tovan::renderSystem == nullptr)
		{
			return filename;
		}
		qstr candidate = qrdir::normalize(qrdir::joinPath(qrdir::joinPath(qrdir::baseDir(filename), localization), qrdir::baseName(filename)));
		qstr found = tovan::renderSystem->findTextureResource(candidate);
		qstr outside = (found != "" ? this->_outsideFolderLimit(found) : qstr());
		if (!outside.empty())
		{
			qlog::error(logTag, "Localized texture file '" + qlog::escaped(found) + "' " + outside + "; '" + qlog::escaped(filename) + "' is used");
			return filename;
		}
		return (found != "" ? found : filename);
	}

	void Dataset::updateTexturesLocalization()
	{
		for (const auto& entry : this->textures)
		{
			Texture* texture = entry.second;
			// A failed switch keeps the old file; the texture logs why.
			texture->setFilename(this->makeLocalizedTextureName(texture->getUnlocalizedFilename()));
		}
	}

	// Unloads managed textures whose idle time is above 1.0; unmanaged ones stay loaded.
	void Dataset::unloadUnusedTextures()
	{
		for (const auto& entry : this->textures)
		{
			if (entry.second->isManaged() && entry.second->getIdleTime() > 1.0f)
			{
				entry.second->unload();
			}
		}
	}

	void Dataset::_deleteTextures()
	{
		for (const auto& entry : this->textures)
		{
			delete entry.second;
		}
		this->textures.clear();
		// Cleared together with the textures, so no pending resize refers to a deleted texture.
		this->wholeTextureImages.clear();
	}
}
