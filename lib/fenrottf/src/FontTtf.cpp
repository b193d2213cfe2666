#include "fenrottf/FontTtf.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <fenro/fenro.h>
#include <quarn/File.h>
#include <quarn/exception.h>
#include <quarn/Resource.h>
#include <quarn/qlog.h>
#include <tovan/RenderSystem.h>
#include <tovan/Texture.h>
#include <tovan/tovanMain.h>

#include "GlyphBitmap.h"
#include "fenrottf/fenrottf.h"

namespace fenrottf
{
	namespace
	{
		// Largest pixel height a face is sized to; larger requests fail like FreeType's own.
		const float maxPixelHeight = 4096.0f;

		// A 26.6 value rounded up to whole pixels.
		int ceilPixels(FT_Pos value)
		{
			return (int)std::floor((double)(value + 63) / 64.0);
		}
	}

	// Opening a face reads a few tables and each glyph its own outline: reading the file as
	// FreeType asks spares reading megabytes of outlines that are never drawn. FreeType asks
	// in small pieces, field by field and back and forth between tables, so the blocks of
	// the file read once are kept (never more than the file).
	struct FontTtf::FileSource
	{
		static constexpr unsigned long BLOCK = 16384;

		std::unique_ptr<quarn::FileBase> file;
		FT_StreamRec stream = {};
		std::vector<std::unique_ptr<unsigned char[]>> blocks;

		// FreeType's read: count 0 is a seek; a failed read gives fewer bytes than asked.
		static unsigned long read(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count)
		{
			FileSource* source = static_cast<FileSource*>(stream->descriptor.pointer);
			if (offset > stream->size)
			{
				return (count == 0 ? 1 : 0);
			}
			count = std::min(count, stream->size - offset);
			unsigned long done = 0;
			while (done < count)
			{
				const unsigned long at = offset + done;
				const unsigned char* block = source->block(at / BLOCK);
				if (block == nullptr)
				{
					break;
				}
				const unsigned long inBlock = at % BLOCK;
				const unsigned long piece = std::min(count - done, BLOCK - inBlock);
				std::copy_n(block + inBlock, piece, buffer + done);
				done += piece;
			}
			return done;
		}

		// The block, read when first asked for; null when the file cannot give all of it.
		const unsigned char* block(unsigned long index)
		{
			if (this->blocks.empty())
			{
				this->blocks.resize(this->stream.size / BLOCK + 1);
			}
			if (index >= this->blocks.size())
			{
				return nullptr;
			}
			if (this->blocks[index] == nullptr)
			{
				const unsigned long start = index * BLOCK;
				const unsigned long length = std::min(BLOCK, this->stream.size - start);
				std::unique_ptr<unsigned char[]> data(new unsigned char[BLOCK]);
				try
				{
					this->file->seek((int)start, quarn::StreamBase::Start);
					if ((unsigned long)this->file->readRaw(data.get(), (int)length) != length)
					{
						return nullptr;
					}
				}
				catch (const quarn::exception&)
				{
					// Never through FreeType's C frames: the read fails and FreeType reports it.
					return nullptr;
				}
				this->blocks[index] = std::move(data);
			}
			return this->blocks[index].get();
		}
	};

	float FontTtf::pageRetrySeconds = 1.0f;

	FontTtf::FontTtf(const qstr& fontFilename, const qstr& name, float height, float scale, float lineHeight) :
		fenro::Font(name), fontFilename(fontFilename)
	{
		this->height = height;
		this->lineHeight = lineHeight;
		this->scale = scale;
		this->baseScale = scale;
		this->_load();
	}

	FontTtf::FontTtf(const qstr& fontFilename, const qstr& name, float height, float scale, float lineHeight, float descender) :
		fenro::Font(name), fontFilename(fontFilename)
	{
		this->height = height;
		this->lineHeight = lineHeight;
		this->descender = descender;
		this->customDescender = true;
		this->scale = scale;
		this->baseScale = scale;
		this->_load();
	}

	FontTtf::FontTtf(quarn::Stream& fontData, const qstr& name, float height, float scale, float lineHeight, float descender) :
		fenro::Font(name)
	{
		this->height = height;
		this->lineHeight = lineHeight;
		this->descender = descender;
		this->customDescender = true;
		this->scale = scale;
		this->baseScale = scale;
		if (fontData.size() > 0)
		{
			this->fontStream.writeRaw(&fontData[0], fontData.size());
		}
		this->_load();
	}

	FontTtf::~FontTtf()
	{
		removeFace(this);
		for (tovan::Texture* texture : this->retiredTextures)
		{
			delete texture;
		}
		this->retiredTextures.clear();
	}

	tovan::Texture* FontTtf::getTexture(unsigned int code)
	{
		if (!this->_addCharacterBitmap(code, false))
		{
			return nullptr;
		}
		// Asked for to be drawn: the glyphs written since the last upload go up now, at once.
		this->_uploadDirty();
		return fenro::Font::getTexture(code);
	}

	void FontTtf::_uploadDirty()
	{
		if (this->dirtyRight <= this->dirtyLeft || this->pages.empty() || this->pages.back().texture == nullptr)
		{
			this->dirtyLeft = this->dirtyRight = this->dirtyTop = this->dirtyBottom = 0;
			return;
		}
		this->pages.back().texture->_uploadRect(this->dirtyLeft, this->dirtyTop, this->dirtyRight - this->dirtyLeft,
			this->dirtyBottom - this->dirtyTop);
		this->dirtyLeft = this->dirtyRight = this->dirtyTop = this->dirtyBottom = 0;
	}

	bool FontTtf::_writeGlyph(tovan::Texture* texture, int x, int y, int width, int height, const unsigned char* pixels)
	{
		tovan::Texture::Lock lock = texture->lock(x, y, width, height);
		if (lock.failed)
		{
			return false;
		}
		const bool ok = tovan::Image::writeRect(0, 0, width, height, lock.dx, lock.dy, pixels, width, height,
			tovan::Image::ALPHA, lock.data, lock.dataWidth, lock.dataHeight, lock.format);
		if (lock.systemBuffer != nullptr)
		{
			// A lock on the device itself: its unlock is the upload.
			return texture->unlock(lock, ok);
		}
		texture->unlock(lock, false);
		if (ok)
		{
			if (this->dirtyRight <= this->dirtyLeft)
			{
				this->dirtyLeft = x;
				this->dirtyTop = y;
				this->dirtyRight = x + width;
				this->dirtyBottom = y + height;
			}
			else
			{
				this->dirtyLeft = std::min(this->dirtyLeft, x);
				this->dirtyTop = std::min(this->dirtyTop, y);
				this->dirtyRight = std::max(this->dirtyRight, x + width);
				this->dirtyBottom = std::max(this->dirtyBottom, y + height);
			}
		}
		return ok;
	}

	bool FontTtf::hasChar(unsigned int code)
	{
		this->_addCharacterBitmap(code, false);
		return (this->findCharacter(code) != nullptr);
	}

	void FontTtf::_load()
	{
		bool fromResource = false;
		if (this->fontStream.size() == 0)
		{
			if (this->fontFilename == "")
			{
				this->fontFilename = getSystemFontFilename(this->name);
				if (this->fontFilename == "")
				{
					return;
				}
			}
			fromResource = quarn::Resource::exists(this->fontFilename);
			if (!fromResource && !quarn::File::exists(this->fontFilename))
			{
				qlog::error(logTag, "Could not find: " + this->fontFilename);
				return;
			}
		}
		if (this->lineHeight == 0.0f)
		{
			this->lineHeight = this->height;
		}
		FT_Library library = getLibrary();
		if (this->fontStream.size() == 0)
		{
			try
			{
				this->fileSource.reset(new FileSource());
				if (fromResource)
				{
					quarn::Resource* resource = new quarn::Resource();
					this->fileSource->file.reset(resource);
					resource->open(this->fontFilename);
				}
				else
				{
					quarn::File* file = new quarn::File();
					this->fileSource->file.reset(file);
					file->open(this->fontFilename);
				}
			}
			catch (const quarn::exception& e)
			{
				qlog::error(logTag, "Could not find: " + this->fontFilename + " (" + e.message() + ")");
				this->fileSource.reset();
				return;
			}
		}
		FT_Face face = nullptr;
		// An empty file has no data to read the face from.
		FT_Error error = 6;
		FT_Open_Args args = {};
		if (this->fontStream.size() > 0)
		{
			args.flags = FT_OPEN_MEMORY;
			args.memory_base = &this->fontStream[0];
			args.memory_size = this->fontStream.size();
			error = FT_Open_Face(library, &args, 0, &face);
		}
		else if (this->fileSource->file->size() > 0)
		{
			FT_StreamRec& stream = this->fileSource->stream;
			stream.size = (unsigned long)this->fileSource->file->size();
			stream.descriptor.pointer = this->fileSource.get();
			stream.read = &FileSource::read;
			args.flags = FT_OPEN_STREAM;
			args.stream = &stream;
			error = FT_Open_Face(library, &args, 0, &face);
		}
		if (error == FT_Err_Unknown_File_Format)
		{
			qlog::error(logTag, "Format not supported in: " + this->fontFilename);
			this->_dropFontData();
			return;
		}
		if (error != 0)
		{
			qlog::error(logTag, qsprintf("Could not read face 0 in: %s; Error code: %d", this->fontFilename.c_str(), (int)error));
			this->_dropFontData();
			return;
		}
		// A size FreeType cannot take (or that is no number at all) fails like a refused request.
		bool sized = false;
		if (std::isfinite(this->height) && this->height > 0.0f && this->height < maxPixelHeight)
		{
			FT_Size_RequestRec request = {};
			request.type = FT_SIZE_REQUEST_TYPE_REAL_DIM;
			request.width = 0;
			request.height = (FT_Long)std::floor(this->height + 0.5f) * 64;
			sized = (request.height > 0 && FT_Request_Size(face, &request) == 0);
		}
		if (!sized)
		{
			qlog::error(logTag, "Could not set font size in: " + this->fontFilename);
			FT_Done_Face(face);
			this->_dropFontData();
			return;
		}
		if (!this->customDescender)
		{
			this->descender = (float)-ceilPixels(face->size->metrics.descender);
		}
		addFace(this, face);
		this->_loadBasicCharacters();
	}

	void FontTtf::_dropFontData()
	{
		this->fontStream.clear(16);
		this->fileSource.reset();
	}

	tovan::Texture* FontTtf::_createTexture()
	{
		if (tovan::renderSystem == nullptr)
		{
			qlog::error(logTag, "Font '" + this->name + "': no render system to create a page texture in!");
			return nullptr;
		}
		tovan::Texture* texture = tovan::renderSystem->_deviceCreateTexture(true);
		if (texture != nullptr && !texture->create(PAGE_SIZE, PAGE_SIZE, tovan::Color::Transparent, tovan::Image::ALPHA,
				tovan::Texture::MANAGED))
		{
			delete texture;
			texture = nullptr;
		}
		if (texture != nullptr && texture->isLoaded())
		{
			return texture;
		}
		delete texture;
		qlog::warn(logTag, "Trying a RGBA format.");
		texture = tovan::renderSystem->_deviceCreateTexture(true);
		tovan::Image::Format format = tovan::renderSystem->getNativeTextureFormat(tovan::Image::RGBA);
		if (texture != nullptr &&
			!texture->create(PAGE_SIZE, PAGE_SIZE, tovan::Color(255, 255, 255, 0), format, tovan::Texture::MANAGED))
		{
			delete texture;
			texture = nullptr;
		}
		if (texture == nullptr)
		{
			qlog::error(logTag, "Font '" + this->name + "': could not create a page texture!");
		}
		return texture;
	}

	bool FontTtf::_addPage()
	{
		// Only the newest page takes glyphs: the one before goes up complete.
		this->_uploadDirty();
		tovan::Texture* texture = this->_createTexture();
		if (texture == nullptr)
		{
			return false;
		}
		// The page's size, read once: every glyph packed needs it.
		this->pageWidth = texture->getWidth();
		this->pageHeight = texture->getHeight();
		Page page;
		page.texture = texture;
		this->pages.push_back(page);
		return true;
	}

	void FontTtf::_loadBasicCharacters()
	{
		this->penX = 0;
		this->penY = 0;
		this->rowHeight = 0;
		if (!this->_addPage())
		{
			this->pageFailedAt = std::chrono::steady_clock::now();
			return;
		}
		for (unsigned int code = 32; code < 128; ++code)
		{
			this->_addCharacterBitmap(code, true);
		}
	}

	void FontTtf::_checkTextures()
	{
		// A font whose first page could not be made tries again, so its text returns once
		// the device can make textures.
		if (this->pages.empty())
		{
			const bool waiting =
				std::chrono::steady_clock::now() - this->pageFailedAt < std::chrono::duration<float>(pageRetrySeconds);
			if (!waiting && getFace(this) != nullptr)
			{
				this->_loadBasicCharacters();
			}
			return;
		}
		// Layout asks glyph by glyph: the pages are asked (each under its lock) only after
		// some texture was unloaded since they were last found loaded.
		const unsigned long unloads = tovan::Texture::getUnloadCount();
		if (unloads == this->checkedUnloads)
		{
			return;
		}
		bool allLoaded = true;
		for (Page& page : this->pages)
		{
			// Managed pages keep their pixels: a lost page comes back with its glyphs.
			if (page.texture != nullptr && !page.texture->isLoaded() && !page.texture->load())
			{
				allLoaded = false;
			}
		}
		if (allLoaded)
		{
			this->checkedUnloads = unloads;
			return;
		}
		// Drawn results may still point to these pages: forget them first, and keep the
		// textures alive until the font goes.
		if (fenro::renderer != nullptr)
		{
			fenro::renderer->clearCache();
		}
		this->_clearCharacters();
		this->dirtyLeft = this->dirtyRight = this->dirtyTop = this->dirtyBottom = 0;
		for (Page& page : this->pages)
		{
			this->retiredTextures.push_back(page.texture);
		}
		this->pages.clear();
		this->_loadBasicCharacters();
	}

	bool FontTtf::_addCharacterBitmap(unsigned int code, bool quiet)
	{
		this->_checkTextures();
		if (this->findCharacter(code) != nullptr)
		{
			return true;
		}
		FT_Face face = getFace(this);
		unsigned int lookup = (code == 0xA0 ? 0x20 : code);
		FT_UInt index = (face != nullptr && face->charmap != nullptr ? FT_Get_Char_Index(face, lookup) : 0);
		if (index == 0)
		{
			// Layout asks for every code point of a text, missing ones on every pass: the
			// line is only formatted when debug lines pass at all.
			if (!quiet && code >= 32 && qlog::debugMode)
			{
				qlog::debugf(logTag, "Character '0x%X' does not exist in: %s", code, this->fontFilename.c_str());
			}
			return false;
		}
		if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0)
		{
			qlog::error(logTag, "Could not load glyph from: " + this->fontFilename);
			return false;
		}
		FT_GlyphSlot slot = face->glyph;
		if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
		{
			qlog::error(logTag, "Could not render glyph from: " + this->fontFilename);
			return false;
		}
		if (this->pages.empty() || this->pages.back().texture == nullptr)
		{
			return false;
		}
		// FreeType's own 8-bit rows are written as they are; other modes and padded rows
		// are converted into a buffer kept for the next glyph.
		const FT_Bitmap& bitmap = slot->bitmap;
		unsigned char* pixels = bitmap.buffer;
		const bool direct = (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.num_grays == 256 && bitmap.buffer != nullptr &&
			bitmap.pitch == (int)bitmap.width);
		if (!direct && !convertGlyphBitmap(bitmap, this->coverage))
		{
			qlog::errorf(logTag, "Font '%s': character 0x%X has a bitmap of pixel mode %d that cannot be read!",
				this->name.c_str(), code, (int)slot->bitmap.pixel_mode);
			return false;
		}
		const int bitmapWidth = (int)slot->bitmap.width;
		const int bitmapRows = (int)slot->bitmap.rows;
		const FT_Size_Metrics& metrics = face->size->metrics;
		const int baseline = (int)this->height + ceilPixels(metrics.descender);
		const int ascent = ceilPixels(metrics.ascender);
		int offset = baseline - slot->bitmap_top;
		const int overflow = std::max(0, -offset);
		offset = std::max(0, offset);
		const int cellWidth = bitmapWidth + 4;
		const int cellHeight = bitmapRows + offset + 4;
		tovan::Texture* texture = this->pages.back().texture;
		const int pageWidth = this->pageWidth;
		const int pageHeight = this->pageHeight;
		if (cellWidth > pageWidth || cellHeight > pageHeight)
		{
			qlog::errorf(logTag, "Font '%s': character 0x%X (%d x %d) is larger than a page texture!", this->name.c_str(),
				code, cellWidth, cellHeight);
			return false;
		}
		int x = this->penX + std::max(0, slot->bitmap_left);
		int y = this->penY;
		int row = this->rowHeight;
		if (x + cellWidth > pageWidth)
		{
			y += row;
			x = 0;
			row = cellHeight;
		}
		else
		{
			row = std::max(row, cellHeight);
		}
		if (y + row > pageHeight)
		{
			qlog::debugf(logTag, "Font '%s': character 0x%X does not fit, creating new texture.", this->name.c_str(), code);
			if (!this->_addPage())
			{
				return false;
			}
			texture = this->pages.back().texture;
			x = 0;
			y = 0;
			row = cellHeight;
		}
		if (!direct)
		{
			pixels = this->coverage.data();
		}
		if (bitmapWidth > 0 && bitmapRows > 0)
		{
			this->_writeGlyph(texture, x + 2, y + offset + 2, bitmapWidth, bitmapRows, pixels);
		}
		fenro::CharacterDefinition definition;
		definition.rect = vekta::Rectangle((float)x, (float)y, (float)cellWidth, (float)cellHeight);
		definition.bx = (float)ceilPixels(slot->metrics.horiBearingX);
		definition.by = (float)(baseline + overflow - ascent);
		definition.advance = (float)ceilPixels(slot->metrics.horiAdvance);
		this->_setCharacter(code, definition, (int)this->pages.size() - 1);
		this->penX = x + cellWidth;
		this->penY = y;
		this->rowHeight = row;
		return true;
	}
}
