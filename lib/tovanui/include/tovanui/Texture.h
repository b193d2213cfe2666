#pragma once
// A GUI texture: one render texture of the framework with what the GUI needs around it:
// the file name before localization, a scale per file extension (textures stored smaller
// keep their layout size), idle unloading of managed textures, and links to textures
// that load together. Main thread only.

#include <quarn/qarray.h>
#include <quarn/qstr.h>
#include <tovan/Texture.h>
#include <vekta/Vector2.h>

namespace tovanui
{
	class Texture
	{
	public:
		// Takes ownership of the render texture; filename is the name before localization.
		Texture(const qstr& filename, tovan::Texture* texture, bool managed);
		// Deletes the render texture and leaves the links of every linked texture.
		~Texture();
		Texture(const Texture&) = delete;
		Texture& operator=(const Texture&) = delete;

		// The file actually loaded: the resolved resource path with its extension.
		qstr getFilename() const { return this->filename; }
		qstr getUnlocalizedFilename() const { return this->unlocalizedFilename; }
		tovan::Texture* getRenderTexture() const { return this->texture; }
		tovan::Texture::LoadMode getLoadMode() const { return this->loadMode; }
		bool isManaged() const { return this->managed; }
		// Factor from the render texture's pixels to GUI pixels.
		vekta::Vector2 getScale() const { return this->scale; }
		// Seconds since the texture was last asked to load.
		float getIdleTime() const { return this->idleTime; }
		void setIdleTime(float value) { this->idleTime = value; }
		// A copy of the linked textures.
		qarray<Texture*> getLinks() const { return this->links; }
		tovan::Texture::Filter getFilter() const { return this->filter; }
		// Sets the filter of this texture and of its render texture.
		void setFilter(tovan::Texture::Filter value);
		tovan::Texture::AddressMode getAddressMode() const { return this->addressMode; }
		// Sets the address mode of this texture and of its render texture.
		void setAddressMode(tovan::Texture::AddressMode value);
		// True after a load failed; no load is tried again until the file changes.
		bool isLoadFailed() const { return this->loadFailed; }

		// The size in GUI pixels; warns and gives 0 while the render texture is not loaded.
		int getWidth();
		int getHeight();

		// Idle counting of a managed, loaded texture; unloads it after the library's idle
		// unload time.
		void update(float timeDelta);
		// Loads the texture now and starts the background loading of its links; false when
		// it cannot be loaded.
		bool load();
		// Queues a background load of the texture and, unless ignoreLinks, of its links;
		// true when this texture's load was queued.
		bool loadAsync(bool ignoreLinks);
		// Unloads the render texture; it loads again on demand.
		void unload();
		// Points the texture at another file (localization). The new render texture replaces
		// the old one only when it can be created; otherwise the old one stays, a line is
		// logged and the result is false.
		bool setFilename(const qstr& filename);
		// Links two textures both ways; linking twice changes nothing.
		void addLink(Texture* other);

	protected:
		qstr unlocalizedFilename;
		qstr filename;
		tovan::Texture* texture;
		tovan::Texture::LoadMode loadMode;
		bool managed;
		vekta::Vector2 scale;
		float idleTime;
		qarray<Texture*> links;
		tovan::Texture::Filter filter;
		tovan::Texture::AddressMode addressMode;
		bool loadFailed;

		// Queues the background load of the render texture unless it is loaded, decoded,
		// queued or failed already.
		bool _queueAsyncLoad();
	};
}
