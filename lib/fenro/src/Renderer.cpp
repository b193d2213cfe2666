/*
 * Keeps a name-to-font map, a default font, a table of named colours and five caches of layout and
 * draw results. Fonts are registered under their own name. Unregistering removes every key that
 * points at the font and picks another default, and destroying deletes the font; the destructor
 * deletes all fonts still registered, so the renderer owns them. Each change that can alter layout
 * or drawing (fonts, default font, shadow or border offset, ideograph word mode) empties all five
 * caches through clearCache. getFont also accepts a "name:scale" form and sets that scale on the
 * shared Font it returns.
 */
#include "fenro/Renderer.h"

#include <quarn/exception.h>
#include <quarn/qlog.h>

#include "fenro/Font.h"
#include "fenro/fenro.h"

namespace fenro
{
	namespace
	{
		struct ColorName
		{
			const char* name;
			const char* value;
		};

		const ColorName colorNames[] = {
			{"white", "FFFFFFFF"}, {"black", "000000FF"}, {"grey", "7F7F7FFF"}, {"red", "FF0000FF"},
			{"green", "00FF00FF"}, {"blue", "0000FFFF"}, {"yellow", "FFFF00FF"}, {"magenta", "FF00FFFF"},
			{"cyan", "00FFFFFF"}, {"orange", "FF7F00FF"}, {"pink", "FF007FFF"}, {"teal", "00FF7FFF"},
			{"neon", "7FFF00FF"}, {"purple", "7F00FFFF"}, {"aqua", "007FFFFF"},
			{"light_grey", "BFBFBFFF"}, {"light_red", "FF7F7FFF"}, {"light_green", "7FFF7FFF"},
			{"light_blue", "7F7FFFFF"}, {"light_yellow", "FFFF7FFF"}, {"light_magenta", "FF7FFFFF"},
			{"light_cyan", "7FFFFFFF"}, {"light_orange", "FFBF7FFF"}, {"light_pink", "FF7FBFFF"},
			{"light_teal", "7FFFBFFF"}, {"light_neon", "BFFF7FFF"}, {"light_purple", "BF7FFFFF"},
			{"light_aqua", "7FBFFFFF"},
			{"dark_grey", "3F3F3FFF"}, {"dark_red", "7F0000FF"}, {"dark_green", "007F00FF"},
			{"dark_blue", "00007FFF"}, {"dark_yellow", "7F7F00FF"}, {"dark_magenta", "7F007FFF"},
			{"dark_cyan", "007F7FFF"}, {"dark_orange", "7F3F00FF"}, {"dark_pink", "7F003FFF"},
			{"dark_teal", "007F3FFF"}, {"dark_neon", "3F7F00FF"}, {"dark_purple", "3F007FFF"},
			{"dark_aqua", "003F7FFF"}};
	}

	Renderer::Renderer() : defaultFont(nullptr), shadowOffset(1.0f, 1.0f), shadowColor(0, 0, 0, 255), borderOffset(1.0f),
		borderColor(0, 0, 0, 255), useIdeographWords(false), nextTag(0), currentFont(nullptr), baseMetricsSet(false), baseHeight(0.0f),
		baseLineHeight(0.0f), baseDescender(0.0f), fontScale(1.0f), textScale(1.0f), effect(TextEffect::NONE),
		globalAlpha(-1), currentWordStart(0), currentTexture(nullptr), currentCode(0)
	{
		// Seeds the colors map with the built-in names and hex strings from the table above; the
		// table is read only here.
		for (const ColorName& entry : colorNames)
		{
			this->colors[entry.name] = entry.value;
		}
		// The caches are created on the heap here and deleted only in the destructor.
		this->textCache = new Cache<CacheEntryText>();
		this->unformattedTextCache = new Cache<CacheEntryText>();
		this->linesCache = new Cache<CacheEntryLines>();
		this->unformattedLinesCache = new Cache<CacheEntryLines>();
		this->lineCalculationCache = new Cache<CacheEntryLine>();
	}

	Renderer::~Renderer()
	{
		// Fonts go first, because destroyAllFonts calls clearCache, which needs the caches to
		// still exist; the deletes must follow it.
		this->destroyAllFonts();
		delete this->textCache;
		delete this->unformattedTextCache;
		delete this->linesCache;
		delete this->unformattedLinesCache;
		delete this->lineCalculationCache;
	}

	void Renderer::registerFont(Font* font, bool allowDefault)
	{
		if (font == nullptr)
		{
			throw quarn::exception("Unable to register font, NULL argument passed to fenro::Renderer::registerFont()",
				"src/Renderer", 262);
		}
		qstr name = font->getName();
		qlog::write(logTag, "Registering font: " + name);
		// The duplicate check comes before insertion, so an existing mapping is never replaced;
		// the renderer is left unchanged when this throws.
		if (this->fonts.hasKey(name))
		{
			throw quarn::_resource_already_exists("font", name, "fenro", "src/Renderer", 269);
		}
		this->fonts[name] = font;
		// Only the first font registered with allowDefault while no default is set becomes the
		// default.
		if (this->defaultFont == nullptr && allowDefault)
		{
			this->defaultFont = font;
		}
		this->clearCache();
	}

	void Renderer::unregisterFont(Font* font)
	{
		if (font == nullptr || !this->fonts.hasValue(font))
		{
			throw quarn::_resource_not_exists("font", (font != nullptr ? font->getName() : qstr("NULL")), "fenro",
				"src/Renderer", 283);
		}
		// The same Font may sit under more than one key, so every entry with this value is erased;
		// erase returns the next iterator, which keeps the loop valid.
		for (auto it = this->fonts.begin(); it != this->fonts.end();)
		{
			it = (it->second == font ? this->fonts.erase(it) : std::next(it));
		}
		if (this->defaultFont == font)
		{
			// The new default is simply the map's first entry, or null when no font is left.
			this->defaultFont = (this->fonts.empty() ? nullptr : this->fonts.begin()->second);
		}
		this->clearCache();
	}

	void Renderer::destroyFont(Font* font)
	{
		if (font == nullptr)
		{
			throw quarn::exception("Unable to destroy font, NULL argument passed to fenro::Renderer::destroyFont()",
				"src/Renderer", 334);
		}
		// unregisterFont throws for a font that is not registered, so such a font is never deleted
		// here.
		this->unregisterFont(font);
		delete font;
	}

	void Renderer::destroyAllFonts()
	{
		// Pointers are cleared and caches emptied before any font is deleted, so nothing cached
		// refers to a deleted font.
		this->defaultFont = nullptr;
		this->currentFont = nullptr;
		this->clearCache();
		qarray<Font*> deleted;
		// A font listed under several keys is collected only once, so it is deleted once.
		for (auto& entry : this->fonts)
		{
			if (!deleted.contains(entry.second))
			{
				deleted.push_back(entry.second);
			}
		}
		this->fonts.clear();
		for (Font* font : deleted)
		{
			delete font;
		}
	}

	// Resolves in order: an empty name gives the default, then an exact key, then "name:scale"
	// split at the colon, for example "body:1.5" returns the "body" font with scale 1.5. The Font
	// is shared, so the scale set by the latest call holds for every holder of the pointer, and
	// each plain lookup resets it to 1.
	Font* Renderer::getFont(const qstr& name)
	{
		if (name == "" && this->defaultFont != nullptr)
		{
			this->defaultFont->setScale(1.0f);
			return this->defaultFont;
		}
		auto it = this->fonts.find(name);
		if (it != this->fonts.end())
		{
			it->second->setScale(1.0f);
			return it->second;
		}
		qstr fontName;
		qstr scaleText;
		if (!name.split(":", fontName, scaleText))
		{
			// A name with no colon that matches no key gives nullptr.
			return nullptr;
		}
		Font* font = this->getFont(fontName);
		if (font != nullptr)
		{
			font->setScale(scaleText.toFloat());
		}
		return font;
	}

	// Only exact keys, or an empty name while a default exists, count here; the "name:scale" form
	// that getFont accepts reports false.
	bool Renderer::hasFont(const qstr& name)
	{
		if (name == "" && this->defaultFont != nullptr)
		{
			return true;
		}
		return this->fonts.hasKey(name);
	}

	void Renderer::setDefaultFont(const qstr& name)
	{
		// An empty name clears the default rather than looking up a font registered under an empty
		// key.
		if (name == "")
		{
			this->defaultFont = nullptr;
			this->clearCache();
			return;
		}
		auto it = this->fonts.find(name);
		if (it == this->fonts.end())
		{
			throw quarn::_resource_not_exists("Font", name, "fenro", "src/Renderer", 231);
		}
		// The caches are cleared only when the default really changes.
		if (it->second != this->defaultFont)
		{
			this->defaultFont = it->second;
			this->clearCache();
		}
	}

	qstr Renderer::getDefaultFontName() const
	{
		return (this->defaultFont != nullptr ? this->defaultFont->getName() : qstr());
	}

	void Renderer::setShadowOffset(const vekta::Vector2& value)
	{
		// This setter and the two after it clear the caches only when the value changes, so
		// setting the same value again keeps cached results.
		if (value != this->shadowOffset)
		{
			this->shadowOffset = value;
			this->clearCache();
		}
	}

	void Renderer::setBorderOffset(float value)
	{
		if (value != this->borderOffset)
		{
			this->borderOffset = value;
			this->clearCache();
		}
	}

	void Renderer::setUseIdeographWords(bool value)
	{
		if (value != this->useIdeographWords)
		{
			this->useIdeographWords = value;
			this->clearCache();
		}
	}

	// Each cache is logged and emptied only when it holds entries, so calling this on empty caches
	// writes nothing to the log.
	void Renderer::clearCache()
	{
		if (this->textCache->size() > 0)
		{
			qlog::writef(logTag, "Clearing %d text cache entries...", this->textCache->size());
			this->textCache->clear();
		}
		if (this->unformattedTextCache->size() > 0)
		{
			qlog::writef(logTag, "Clearing %d unformatted text cache entries...", this->unformattedTextCache->size());
			this->unformattedTextCache->clear();
		}
		if (this->linesCache->size() > 0)
		{
			qlog::writef(logTag, "Clearing %d lines cache entries...", this->linesCache->size());
			this->linesCache->clear();
		}
		if (this->unformattedLinesCache->size() > 0)
		{
			qlog::writef(logTag, "Clearing %d unformatted lines cache entries...", this->unformattedLinesCache->size());
			this->unformattedLinesCache->clear();
		}
		if (this->lineCalculationCache->size() > 0)
		{
			qlog::writef(logTag, "Clearing %d line calculation cache entries...", this->lineCalculationCache->size());
			this->lineCalculationCache->clear();
		}
	}

	void Renderer::setCacheMaxSize(int maxSize)
	{
		// All five caches get the same limit first, and only then is update called on each.
		this->textCache->setMaxSize(maxSize);
		this->unformattedTextCache->setMaxSize(maxSize);
		this->linesCache->setMaxSize(maxSize);
		this->unformattedLinesCache->setMaxSize(maxSize);
		this->lineCalculationCache->setMaxSize(maxSize);
		this->textCache->update();
		this->unformattedTextCache->update();
		this->linesCache->update();
		this->unformattedLinesCache->update();
		this->lineCalculationCache->update();
	}
}
