// The installed fonts, from fontconfig's list of font files, named the way the
// platform's font registry names them: "Family" for the regular style, "Family Style"
// for every style.

#include "fenrottf/fenrottf.h"

#include <algorithm>
#include <vector>

#include <fontconfig/fontconfig.h>

#include <quarn/qlog.h>
#include <quarn/qmap.h>

namespace fenrottf
{
	namespace
	{
		// Maps each font name to its file. It is filled once by loadSystemFonts and read by both
		// lookups below.
		qmap<qstr, qstr> systemFonts;
		bool systemFontsLoaded = false;

		struct Entry
		{
			qstr file;
			qstr family;
			qstr style;
		};

		// A family's style under one of these names also registers the bare family name.
		bool isRegularStyle(const qstr& style)
		{
			return (style == "Regular" || style == "Book" || style == "Normal" || style == "Roman");
		}

		qstr stringOf(FcPattern* pattern, const char* object)
		{
			FcChar8* value = nullptr;
			if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || value == nullptr)
			{
				return qstr();
			}
			return qstr((const char*)value);
		}

		void loadSystemFonts()
		{
			if (systemFontsLoaded)
			{
				return;
			}
			// The flag is set before any work, so a failed fontconfig load is never retried and
			// the lists stay empty.
			systemFontsLoaded = true;
			FcConfig* config = FcInitLoadConfigAndFonts();
			if (config == nullptr)
			{
				qlog::error(logTag, "Could not open registry!");
				return;
			}
			FcPattern* pattern = FcPatternCreate();
			FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, FC_INDEX, FC_FONTFORMAT, (char*)nullptr);
			FcFontSet* set = (pattern != nullptr && objects != nullptr ? FcFontList(config, pattern, objects) : nullptr);
			std::vector<Entry> entries;
			for (int i = 0; set != nullptr && i < set->nfont; ++i)
			{
				FcPattern* font = set->fonts[i];
				int index = 0;
				FcPatternGetInteger(font, FC_INDEX, 0, &index);
				qstr format = stringOf(font, FC_FONTFORMAT);
				// Only the first face of a file is ever opened, and only outline fonts are sized freely.
				if (index != 0 || (format != "TrueType" && format != "CFF"))
				{
					continue;
				}
				Entry entry{stringOf(font, FC_FILE), stringOf(font, FC_FAMILY), stringOf(font, FC_STYLE)};
				// Entries without a file or family name would give no usable key or path, so they
				// are dropped.
				if (entry.file != "" && entry.family != "")
				{
					entries.push_back(entry);
				}
			}
			// The same order on every run: a later file of the same name wins.
			std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.file < b.file; });
			for (const Entry& entry : entries)
			{
				if (entry.style != "")
				{
					// For example, family "Sans" with style "Bold" gives "Sans Bold". Style
					// "Regular" gives both "Sans Regular" and "Sans", and an empty style gives
					// only "Sans".
					systemFonts[entry.family + " " + entry.style] = entry.file;
				}
				if (entry.style == "" || isRegularStyle(entry.style))
				{
					systemFonts[entry.family] = entry.file;
				}
			}
			if (set != nullptr)
			{
				FcFontSetDestroy(set);
			}
			if (objects != nullptr)
			{
				FcObjectSetDestroy(objects);
			}
			if (pattern != nullptr)
			{
				FcPatternDestroy(pattern);
			}
			FcConfigDestroy(config);
		}
	}

	qarray<qstr> getSystemFonts()
	{
		loadSystemFonts();
		return systemFonts.keys();
	}

	qstr getSystemFontFilename(const qstr& name)
	{
		loadSystemFonts();
		// Exact name only; an unknown name gives "".
		return systemFonts.tryGet(name, qstr());
	}

	qstr getSystemFontsPath()
	{
		qstr result = "/usr/share/fonts/";
		// Reads fontconfig's configuration on every call. Without a configuration or a folder, it
		// falls back to the default set above.
		FcConfig* config = FcInitLoadConfig();
		if (config == nullptr)
		{
			return result;
		}
		FcStrList* folders = FcConfigGetConfigDirs(config);
		FcChar8* folder = (folders != nullptr ? FcStrListNext(folders) : nullptr);
		if (folder != nullptr)
		{
			result = qstr((const char*)folder);
			// Pads the path with "/" so a file name can be appended directly.
			if (!result.endsWith("/"))
			{
				result += "/";
			}
		}
		if (folders != nullptr)
		{
			FcStrListDone(folders);
		}
		FcConfigDestroy(config);
		return result;
	}
}
