/*
 * Parses CFG text line by line into an ordered array of heap categories; each "key:value" line
 * goes to the most recent well-formed header. Bad headers, keys before any section and repeated
 * keys are logged as warnings and skipped. A malformed header leaves the previous section current.
 * Callers free the result with destroyCfg and then delete the array.
 */
#include "sorn/Cfg.h"

#include <quarn/Resource.h>
#include <quarn/qlog.h>

#include "sorn/Library.h"

namespace sorn
{
	const qstr cfgSeparator = ":";

	// A "[name]" or "[name]:extra" line; null, with a warning, when it is malformed.
	static CfgCategory* parseHeader(const qstr& line)
	{
		// A line reaches here only when it starts with "[", so position 0 is the opening bracket.
		size_t close = line.find(']');
		if (close == std::string::npos)
		{
			qlog::warn(logTag, "Malformed CFG Category in line: " + line);
			return nullptr;
		}
		// "]" at index 1 means the header is "[]".
		if (close == 1)
		{
			qlog::warn(logTag, "Empty CFG Category not allowed in line: " + line);
			return nullptr;
		}
		// The search for the extra starts at "]", so "[Game] x:y:z" gives the extra "y:z" and
		// "[Game]" gives "".
		qstr rest = line.substr(close);
		size_t colon = rest.find(cfgSeparator);
		qstr extra = (colon != std::string::npos ? qstr(rest.substr(colon + cfgSeparator.size())) : qstr());
		return new CfgCategory(line.substr(1, close - 1), extra);
	}

	qarray<CfgCategory*>* parseCfg(const qstr& text)
	{
		qarray<CfgCategory*>* result = new qarray<CfgCategory*>();
		CfgCategory* current = nullptr;
		for (const qstr& rawLine : text.split("\n", -1, true))
		{
			// Only spaces are trimmed: a "\r" from CRLF text stays on the value, as in "k:v\r".
			qstr line = rawLine.trimmed();
			if (line.empty() || line.startsWith("#"))
			{
				continue;
			}
			if (line.startsWith("["))
			{
				CfgCategory* category = parseHeader(line);
				if (category != nullptr)
				{
					result->push_back(category);
					current = category;
				}
				continue;
			}
			qstr key;
			qstr value;
			// Splits at the first ":", so "Url:a:b" gives the value "a:b"; a line without ":"
			// gives an empty key and value.
			line.split(cfgSeparator.c_str(), key, value);
			if (current == nullptr)
			{
				// Nowhere to keep it: the line is dropped.
				qlog::warn(logTag, "No CFG Category defined before line: " + line);
				continue;
			}
			// The first value of a key is kept and later ones only warn.
			if (current->values.hasKey(key))
			{
				// Joined rather than formatted, so a long key cannot empty the message.
				qlog::warn(logTag, "Key '" + key + "' in CFG Category '[" + current->name + "]" + cfgSeparator +
					current->extra + "' defined more than once!");
				continue;
			}
			current->values[key] = value;
		}
		return result;
	}

	qarray<CfgCategory*>* parseCfgResource(const qstr& filename)
	{
		qlog::debug(logTag, "Parsing CFG resource: " + filename);
		return parseCfg(quarn::Resource::read(filename));
	}

	void destroyCfg(qarray<CfgCategory*>& categories)
	{
		for (CfgCategory* category : categories)
		{
			delete category;
		}
		categories.clear();
	}
}
