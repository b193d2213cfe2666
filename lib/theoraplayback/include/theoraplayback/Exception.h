#pragma once
// The library's one exception type.

#include <string>

namespace theoraplayback
{
	class _GenericException
	{
	public:
		// Of the source path only what follows its first "src" and one separator is kept
		// ("../../src/Theora/VideoClip_Theora.cpp" keeps "Theora/VideoClip_Theora.cpp").
		_GenericException(const std::string& errorText, int lineNumber, const std::string& type, const std::string& file);
		virtual ~_GenericException() = default;

		// "<type>: [<file>:<line>] - <error text>"; the parts for an empty type or file are left out.
		virtual std::string repr();
		virtual std::string getErrorText();

		std::string errorText;
		std::string file;
		std::string type;
		int lineNumber;
	};
}

// Throw sites name their source as the library's own tree lays it out.
#define THEORAPLAYBACK_THROW(text, source) \
	throw theoraplayback::_GenericException((text), __LINE__, "GenericException", (source))
