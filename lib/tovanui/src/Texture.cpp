/*
 * Wraps a render-system texture that this object owns, adding a scale taken from the file's
 * extension, idle-time unloading for managed textures, and links to other textures. Loading one
 * texture queues asynchronous loads for every linked texture and resets their idle time. A
 * synchronous load that fails without a known size sets loadFailed, which blocks further load
 * attempts until setFilename swaps in a new file.
 */
#include "tovanui/Texture.h"

#include <quarn/qlog.h>
#include <tovan/RenderSystem.h>
#include <tovan/tovanMain.h>

#include "tovanui/tovanuiMain.h"

namespace tovanui
{
	// filename holds the name resolved by the render texture; unlocalizedFilename keeps the name
	// as passed in.
	Texture::Texture(const qstr& filename, tovan::Texture* texture, bool managed) :
		unlocalizedFilename(filename), filename(texture->getFilename()), texture(texture), loadMode(texture->getLoadMode()),
		managed(managed), idleTime(0.0f), filter(texture->filter), addressMode(texture->addressMode), loadFailed(false)
	{
		float factor = findTextureExtensionScale(this->filename);
		this->scale.set(factor, factor);
	}

	Texture::~Texture()
	{
		delete this->texture;
		// Removes this texture from each linked texture's list, so none keeps a pointer to it
		// after deletion.
		for (Texture* other : this->links)
		{
			int index = other->links.indexOf(this);
			if (index >= 0)
			{
				other->links.removeAt(index);
			}
		}
	}

	void Texture::setFilter(tovan::Texture::Filter value)
	{
		this->filter = value;
		this->texture->filter = value;
	}

	void Texture::setAddressMode(tovan::Texture::AddressMode value)
	{
		this->addressMode = value;
		this->texture->addressMode = value;
	}

	// Sizes are scaled by the extension factor, e.g. a 200-pixel-wide file with scale 0.5 reports
	// 100.
	int Texture::getWidth()
	{
		// The render texture warns by itself while its size is 0.
		return (int)(this->texture->getWidth() * this->scale.x);
	}

	int Texture::getHeight()
	{
		return (int)(this->texture->getHeight() * this->scale.y);
	}

	void Texture::update(float timeDelta)
	{
		// Unmanaged textures are never unloaded by idle time.
		if (!this->managed)
		{
			return;
		}
		// An unloaded texture does not count idle time.
		if (!this->texture->isLoaded() && !this->texture->isLoadedAsync())
		{
			return;
		}
		this->idleTime += timeDelta;
		float unloadTime = getTextureIdleUnloadTime();
		// An unload time of 0 or less turns idle unloading off; otherwise e.g. with 30 seconds, a
		// texture unused for 30 seconds is unloaded and its counter restarts.
		if (unloadTime > 0.0f && this->idleTime >= unloadTime)
		{
			this->unload();
			this->idleTime = 0.0f;
		}
	}

	bool Texture::load()
	{
		// Any use counts as activity, even when the texture is already loaded.
		this->idleTime = 0.0f;
		bool result = true;
		if (!this->texture->isLoaded())
		{
			if (this->loadFailed)
			{
				result = false;
			}
			else
			{
				result = this->texture->load();
				// A file that cannot be read or decoded leaves the size unknown; decoding it
				// again every frame would only repeat the error.
				if (!result && this->texture->getWidth() == 0)
				{
					this->loadFailed = true;
					qlog::errorf(logTag, "Texture '%s' could not be loaded; it is not tried again until its file changes.",
						this->filename.c_str());
				}
			}
		}
		// Linked textures are queued even when this load failed.
		for (Texture* other : this->links)
		{
			other->idleTime = 0.0f;
			other->_queueAsyncLoad();
		}
		return result;
	}

	bool Texture::loadAsync(bool ignoreLinks)
	{
		this->idleTime = 0.0f;
		bool result = this->_queueAsyncLoad();
		if (!ignoreLinks)
		{
			for (Texture* other : this->links)
			{
				other->idleTime = 0.0f;
				other->_queueAsyncLoad();
			}
		}
		return result;
	}

	bool Texture::_queueAsyncLoad()
	{
		// Returns false when nothing needs queueing: already loaded, already queued, or blocked by
		// an earlier failure.
		if (this->loadFailed || this->texture->isLoaded() || this->texture->isLoadedAsync() || this->texture->isAsyncLoadQueued())
		{
			return false;
		}
		return this->texture->loadAsync();
	}

	void Texture::unload()
	{
		this->texture->unload();
	}

	// Returns true when the file is unchanged, including a name that resolves to the current file.
	bool Texture::setFilename(const qstr& newFilename)
	{
		if (newFilename == this->filename)
		{
			return true;
		}
		tovan::RenderSystem* renderSystem = tovan::renderSystem;
		if (renderSystem == nullptr)
		{
			qlog::errorf(logTag, "Texture '%s' cannot change to '%s' without a render system.", this->filename.c_str(),
				newFilename.c_str());
			return false;
		}
		// Compare resolved names, so a name without extension does not reload the same file.
		if (renderSystem->findTextureResource(newFilename) == this->filename)
		{
			return true;
		}
		// The new texture is made first: when it cannot be, the old one stays usable.
		tovan::Texture* created = renderSystem->createTexture(true, newFilename, this->loadMode);
		if (created == nullptr)
		{
			qlog::errorf(logTag, "Texture '%s' could not be changed to '%s': the file cannot be opened; the old file stays.",
				this->filename.c_str(), newFilename.c_str());
			return false;
		}
		// The old render texture is freed only after the new one exists.
		delete this->texture;
		this->texture = created;
		this->idleTime = 0.0f;
		// A new file gets a fresh load attempt.
		this->loadFailed = false;
		this->filename = created->getFilename();
		// Filter and address mode set earlier carry over to the new render texture.
		created->filter = this->filter;
		created->addressMode = this->addressMode;
		float factor = findTextureExtensionScale(this->filename);
		this->scale.set(factor, factor);
		return true;
	}

	// Links are kept symmetric and free of duplicates; null and self are ignored.
	void Texture::addLink(Texture* other)
	{
		if (other == nullptr || other == this)
		{
			return;
		}
		if (!this->links.contains(other))
		{
			this->links.push_back(other);
		}
		if (!other->links.contains(this))
		{
			other->links.push_back(this);
		}
	}
}
