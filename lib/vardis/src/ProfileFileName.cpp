/*
 * Turns a profile name into its file name and back. Escaping replaces "%" and control bytes with
 * "%" plus two uppercase hex digits, and ".ach" is added; reading drops the suffix, unescapes and
 * then applies the same checks as writing. Because "%" itself is escaped, any name that passes
 * problemWith reads back unchanged.
 */
#include "vardis/ProfileFileName.h"

namespace vardis
{
	static const char* const extension = ".ach";

	// Bytes that are escaped: the escape byte itself and control bytes, which no file
	// browser shows sensibly.
	static bool needsEscape(unsigned char c)
	{
		return (c == '%' || c < 0x20 || c == 0x7F);
	}

	static qstr escaped(const qstr& profile)
	{
		static const char* const digits = "0123456789ABCDEF";
		qstr result;
		for (char c : profile)
		{
			unsigned char byte = (unsigned char)c;
			if (needsEscape(byte))
			{
				result.push_back('%');
				// High nibble then low: tab 0x09 becomes "%09", and "%" (0x25) becomes "%25".
				result.push_back(digits[byte >> 4]);
				result.push_back(digits[byte & 0xF]);
			}
			else
			{
				result.push_back(c);
			}
		}
		return result;
	}

	// "%XX" back to its byte; a "%" without two hex digits stands for itself.
	static qstr unescaped(const qstr& fileText)
	{
		const std::string& text = fileText;
		qstr result;
		for (size_t i = 0; i < text.size(); ++i)
		{
			// substr stops at the end of the text, so a trailing "%4" gives one digit and is kept
			// literally.
			qstr digits = (text[i] == '%' ? qstr(text.substr(i + 1, 2)) : qstr());
			if (digits.size() == 2 && digits.isHex())
			{
				result.push_back((char)digits.unhex());
				i += 2;
			}
			else
			{
				result.push_back(text[i]);
			}
		}
		return result;
	}

	qstr ProfileFileName::problemWith(const qstr& profile)
	{
		if (profile.empty())
		{
			return "the name is empty";
		}
		if (profile == "." || profile == "..")
		{
			return "the name is a folder reference";
		}
		if (profile.find('/') != std::string::npos || profile.find('\\') != std::string::npos)
		{
			return "the name holds a path separator";
		}
		// The escaped length plus the four bytes of ".ach" must fit, so each control byte counts
		// three times.
		if (escaped(profile).size() + 4 > maxLength)
		{
			return "the name is too long";
		}
		return "";
	}

	qstr ProfileFileName::fromProfile(const qstr& profile)
	{
		return escaped(profile) + extension;
	}

	bool ProfileFileName::toProfile(const qstr& fileName, qstr& profile)
	{
		if (!fileName.endsWith(extension))
		{
			return false;
		}
		// Drops the four bytes of ".ach".
		qstr name = unescaped(fileName.subString(0, (int)fileName.size() - 4));
		// The decoded name is checked again, so "%2E%2E.ach" (giving "..") and "a%2Fb.ach" (giving
		// "a/b") are refused.
		if (!problemWith(name).empty())
		{
			return false;
		}
		profile = name;
		return true;
	}
}
