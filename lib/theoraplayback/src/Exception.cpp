/*
 * Builds the text of the library's exceptions: the type, then ": ", then a "[file:line] - " tag
 * when a file is known, then the message. The file path is shortened in the constructor.
 */
#include "theoraplayback/Exception.h"

#include <algorithm>

namespace theoraplayback
{
	_GenericException::_GenericException(const std::string& errorText, int lineNumber, const std::string& type,
	                                     const std::string& file)
		: errorText(errorText), file(file), type(type), lineNumber(lineNumber)
	{
		// The path is cut after the first "src" and one more character, so
		// "../../src/DataSource.cpp" keeps "DataSource.cpp". The min keeps a path that ends in
		// "src" from going out of range.
		const std::size_t src = file.find("src");
		if (src != std::string::npos)
		{
			this->file = file.substr(std::min(file.size(), src + 4));
		}
	}

	std::string _GenericException::repr()
	{
		std::string text = this->type;
		if (!text.empty())
		{
			text += ": ";
		}
		if (!this->file.empty())
		{
			text += "[" + this->file + ":" + std::to_string(this->lineNumber) + "] - ";
		}
		return text + this->getErrorText();
	}

	std::string _GenericException::getErrorText()
	{
		return this->errorText;
	}
}
