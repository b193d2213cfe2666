/*
 * Keeps one FreeType library handle and a map from each FontTtf to its FT_Face in file-local
 * state. init creates the library once, and destroy frees every registered face before the library
 * itself. addFace refuses a second non-null face for the same font, and removeFace frees and
 * forgets one face. getFace reads through the map's operator[], so asking about a font that was
 * never registered inserts a null entry for it.
 */
#include "fenrottf/fenrottf.h"

#include <map>

#include <quarn/exception.h>
#include <quarn/qlog.h>

namespace fenrottf
{
	const qstr logTag = "fenrottf";

	namespace
	{
		FT_Library library = nullptr;
		std::map<FontTtf*, FT_Face> faces;
		// Set by destroy, which frees every face: fonts deleted after it (the text renderer
		// stops after this library) find theirs gone, as they should.
		bool facesReleased = false;
	}

	void init()
	{
		qlog::write(logTag, "Initializing FenroTTF");
		// Cleared even when the library already exists, so that after a restart a font with no
		// face is warned about again.
		facesReleased = false;
		if (library != nullptr)
		{
			return;
		}
		if (FT_Init_FreeType(&library) != 0)
		{
			qlog::error(logTag, "Could not initialize FreeType library!");
			library = nullptr;
		}
	}

	void destroy()
	{
		qlog::write(logTag, "Destroying FenroTTF");
		for (auto& entry : faces)
		{
			if (entry.second != nullptr)
			{
				FT_Done_Face(entry.second);
			}
		}
		faces.clear();
		facesReleased = true;
		if (library != nullptr)
		{
			FT_Done_FreeType(library);
			library = nullptr;
		}
	}

	FT_Library getLibrary()
	{
		if (library == nullptr)
		{
			throw quarn::exception("FenroTTF not initialized!", "src/fenrottf", 193);
		}
		return library;
	}

	void addFace(FontTtf* font, FT_Face face)
	{
		auto it = faces.find(font);
		if (it != faces.end() && it->second != nullptr)
		{
			qlog::error(logTag, "Cannot add Face for Font Resource: " + font->getName());
			return;
		}
		faces[font] = face;
	}

	void removeFace(FontTtf* font)
	{
		auto it = faces.find(font);
		if (it == faces.end())
		{
			if (!facesReleased)
			{
				qlog::warn(logTag, "No Face registered for Font: " + font->getName());
			}
			return;
		}
		if (it->second != nullptr)
		{
			FT_Done_Face(it->second);
		}
		faces.erase(it);
	}

	FT_Face getFace(FontTtf* font)
	{
		// operator[] inserts a null face for an unknown font; a later removeFace erases that entry
		// without calling FT_Done_Face.
		return faces[font];
	}
}
