#pragma once
// The text type of the whole system: UTF-8 bytes with the everyday string
// operations on top of std::string.

#include <cstdarg>
#include <string>

template <class T> class qarray;

// A string of code points, one 32-bit unit each.
class qustr : public std::basic_string<unsigned int>
{
public:
	using std::basic_string<unsigned int>::basic_string;
	qustr() = default;
	qustr(const std::basic_string<unsigned int>& other) : std::basic_string<unsigned int>(other) { }
};

class qstr : public std::string
{
public:
	using std::string::string;
	using std::string::operator=;
	using std::string::operator+=;

	qstr() = default;
	qstr(const qstr& other) = default;
	qstr(qstr&& other) = default;
	qstr(const std::string& other) : std::string(other) { }
	qstr(std::string&& other) : std::string(std::move(other)) { }
	// A null pointer gives the empty text.
	qstr(const char* s);
	// The one byte c, also for the zero byte.
	qstr(char c);
	// printf "%d".
	qstr(int value);
	// printf "%f": always six decimals.
	qstr(float value);

	qstr& operator=(const qstr& other) = default;
	qstr& operator=(qstr&& other) = default;
	qstr& operator=(const char* s);
	qstr& operator=(int value);
	qstr& operator=(float value);

	// Joining: new text, operands unchanged. The char form appends the byte as it is, zero included.
	qstr operator+(const char* s) const;
	qstr operator+(const qstr& other) const;
	qstr operator+(const std::string& other) const;
	qstr operator+(std::string&& other) const { return *this + (const std::string&)other; }
	qstr operator+(char c) const;
	// Appending in place; the zero char adds nothing.
	qstr& operator+=(const qstr& other);
	qstr& operator+=(const char* s);
	qstr& operator+=(char c);

	bool operator==(const char* s) const;
	bool operator==(const qstr& other) const;
	bool operator==(const std::string& other) const { return (this->compare(other) == 0); }
	bool operator!=(const std::string& other) const { return !(*this == other); }
	bool operator!=(const char* s) const { return !(*this == s); }
	bool operator!=(const qstr& other) const { return !(*this == other); }

	// Pieces between occurrences of the delimiter, at most maxSplits cuts (-1: no limit)
	// taken from the front; removeEmpty drops empty pieces.
	qarray<qstr> split(const char* delimiter, int maxSplits = -1, bool removeEmpty = false) const;
	qarray<qstr> split(const qstr& delimiter, int maxSplits = -1, bool removeEmpty = false) const;
	qarray<qstr> split(char delimiter, int maxSplits = -1, bool removeEmpty = false) const;
	// As split, but a limited number of cuts is taken at the last occurrences.
	qarray<qstr> rsplit(const char* delimiter, int maxSplits = -1, bool removeEmpty = false) const;
	qarray<qstr> rsplit(const qstr& delimiter, int maxSplits = -1, bool removeEmpty = false) const;
	qarray<qstr> rsplit(char delimiter, int maxSplits = -1, bool removeEmpty = false) const;
	// One cut at the first (split) or last (rsplit) occurrence; false, outputs untouched, when none.
	bool split(const char* delimiter, qstr& left, qstr& right) const;
	bool rsplit(const char* delimiter, qstr& left, qstr& right) const;

	bool startsWith(const char* s) const;
	bool startsWith(const qstr& s) const { return startsWith(s.c_str()); }
	bool endsWith(const char* s) const;
	bool endsWith(const qstr& s) const { return endsWith(s.c_str()); }

	// Substring of count bytes from start, cut to what follows; start beyond the size
	// throws std::out_of_range.
	qstr operator()(int start, int count) const;
	// As operator(), but a negative count means size + 1 + count.
	qstr subString(int start, int count) const;
	// The byte at index as a one-byte text; throws std::out_of_range outside 0..size-1.
	qstr operator[](int index) const;

	// ASCII case changes; other bytes pass untouched.
	qstr lowered() const;
	qstr uppered() const;
	// Copies without the leading and/or trailing run of c.
	qstr trimmed(char c = ' ') const;
	qstr ltrimmed(char c = ' ') const;
	qstr rtrimmed(char c = ' ') const;

	// Copy with every occurrence of what replaced; occurrences do not overlap.
	qstr replaced(const char* what, const char* with) const;
	qstr replaced(const qstr& what, const char* with) const;
	qstr replaced(const char* what, const qstr& with) const;
	qstr replaced(const qstr& what, const qstr& with) const;

	// scanf "%d" from the start (clamped to the int range); 0 when nothing is read.
	int toInt() const;
	// scanf "%f" from the start in the "C" locale; 0 when nothing is read.
	float toFloat() const;
	// False for "", "0" and "false" in any letter case; true otherwise.
	bool toBool() const;
	// The hexadecimal value; 0 when empty or when any byte is not a hex digit.
	unsigned int unhex() const;
	// Not empty; optional leading '-', then only digits and at most one '.'.
	bool isNumber() const;
	// Not empty and every byte a hexadecimal digit.
	bool isHex() const;

	// Number of UTF-8 characters (lead positions).
	int utf8Size() const;
	// The bytes from character start to character start + count.
	qstr utf8SubString(int start, int count) const;
	// Code point of the sequence at byteIndex; byteCount receives its length (1..4).
	// At or beyond the end of the text: 0 with length 1.
	unsigned int firstUnicodeChar(int byteIndex = 0, int* byteCount = nullptr) const;
	// The same for text from outside, checked: a sequence that is malformed, overlong, cut
	// short, a surrogate or past U+10FFFF is one byte standing for U+FFFD, so that a stray
	// byte never swallows the characters after it. byteIndex must lie inside the text.
	unsigned int checkedUnicodeChar(int byteIndex, int& byteCount) const;
	// The text as code points.
	qustr uStr() const;
	// The text as 16-bit units, one per code point (upper bits above U+FFFF dropped).
	std::u16string wStr() const;

	// UTF-8 of one code point (0 and values with the top bit set give "").
	static qstr fromUnicode(unsigned int codePoint);
	// UTF-8 of a zero-terminated array of code points; null gives "".
	static qstr fromUnicode(const unsigned int* text);
	static qstr fromUnicode(const qarray<unsigned int>& codePoints);
	// UTF-8 of zero-terminated 16-bit text, unit by unit; null gives "".
	static qstr fromUnicode(const char16_t* text);
};

qstr operator+(const char* s, const qstr& text);

// printf-style building; a result of 32,768 bytes or more gives "".
qstr qsprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
qstr qvsprintf(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

// Hashes as the standard string does, so qstr keys work in unordered containers.
template <> struct std::hash<qstr>
{
	size_t operator()(const qstr& text) const noexcept { return std::hash<std::string>()(text); }
};

// split returns a qarray: make it usable wherever qstr is.
#include "quarn/qarray.h"
