/*
 * Extends std::string with null-tolerant constructors and operators, splitting, trimming,
 * replacing, number parsing and UTF-8 helpers. Most scanning members read the text through
 * scanned, so bytes after an embedded zero byte are ignored, while rtrimmed and the size-based
 * checks see the whole string. All splits go through splitForward and splitBackward. The UTF-8
 * readers share decode, which reads a sequence from its lead byte alone without checking it;
 * checkedUnicodeChar is the strict decoder. appendUtf8 writes the other way and still emits the
 * five- and six-byte forms for large values.
 */
#include "quarn/qstr.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "CLocale.h"

namespace
{
	// Scanning operations treat the first zero byte as the end of the text.
	std::string_view scanned(const qstr& text)
	{
		return std::string_view(text.c_str());
	}

	std::string_view viewOf(const char* s)
	{
		// A null pointer acts as an empty string, so a null delimiter or pattern behaves like "".
		return std::string_view(s != nullptr ? s : "");
	}

	qstr toQstr(std::string_view view)
	{
		return qstr(view.data(), view.size());
	}

	// maxSplits counts cuts: a negative value never reaches zero and so cuts at every delimiter,
	// and zero cuts nothing. Example: "a,b,c" with "," and 1 gives {"a","b,c"}. An empty delimiter
	// returns the whole text as one part. removeEmpty filters only after cutting, so empty parts
	// still use up cuts.
	qarray<qstr> splitForward(std::string_view text, std::string_view delimiter, int maxSplits, bool removeEmpty)
	{
		qarray<qstr> result;
		size_t position = 0;
		if (!delimiter.empty())
		{
			int remaining = maxSplits;
			while (remaining != 0)
			{
				size_t found = text.find(delimiter, position);
				if (found == std::string_view::npos)
				{
					break;
				}
				result.push_back(toQstr(text.substr(position, found - position)));
				position = found + delimiter.size();
				if (remaining > 0)
				{
					--remaining;
				}
			}
		}
		// The rest after the last cut is always added, so an empty text gives {""} and a trailing
		// delimiter gives a trailing "".
		result.push_back(toQstr(text.substr(position)));
		if (removeEmpty)
		{
			result.removeAll(qstr());
		}
		return result;
	}

	// Finds the maxSplits-th delimiter counted from the end, keeps everything before it as one
	// part and splits the rest fully. Example: "a.b.c" with "." and 1 gives {"a.b","c"}, and with
	// 2 gives {"a","b","c"}. A negative count, an empty delimiter or fewer delimiters than
	// maxSplits splits at every delimiter.
	qarray<qstr> splitBackward(std::string_view text, std::string_view delimiter, int maxSplits, bool removeEmpty)
	{
		if (maxSplits == 0)
		{
			return splitForward(text, delimiter, 0, removeEmpty);
		}
		if (maxSplits > 0 && !delimiter.empty())
		{
			int remaining = maxSplits;
			// The scan stops before index 0, so a delimiter at the very start is never counted;
			// near the end substr returns fewer bytes than the delimiter and cannot match.
			for (size_t i = text.size(); i-- > 1;)
			{
				if (text.substr(i, delimiter.size()) == delimiter && --remaining == 0)
				{
					qarray<qstr> result;
					result.push_back(toQstr(text.substr(0, i)));
					// The remainder after the chosen delimiter is split without filtering, so
					// empty parts are removed once, over the whole result.
					result.insertAt((int)result.size(), splitForward(text.substr(i + delimiter.size()), delimiter, -1, false));
					if (removeEmpty)
					{
						result.removeAll(qstr());
					}
					return result;
				}
			}
		}
		return splitForward(text, delimiter, -1, removeEmpty);
	}

	// The two sides of a delimiter of cutSize bytes found at found; left and right stay as they are when nothing was found.
	bool cutAt(std::string_view text, size_t found, size_t cutSize, qstr& left, qstr& right)
	{
		if (found == std::string_view::npos)
		{
			return false;
		}
		left = toQstr(text.substr(0, found));
		right = toQstr(text.substr(found + cutSize));
		return true;
	}

	// Matches do not overlap and are found left to right: replacing "aa" with "b" in "aaa" gives
	// "ba". Callers pass a non-empty what, because an empty one would match at the same position
	// forever.
	qstr replaceAll(std::string_view text, std::string_view what, std::string_view with)
	{
		qstr result;
		size_t position = 0;
		for (size_t found = text.find(what); found != std::string_view::npos; found = text.find(what, position))
		{
			result.append(text.data() + position, found - position);
			result.append(with.data(), with.size());
			position = found + what.size();
		}
		result.append(text.data() + position, text.size() - position);
		return result;
	}

	bool isDigit(char c)
	{
		return (c >= '0' && c <= '9');
	}

	// Returns -1 for any non-hex character, which is how isHex rejects a text.
	int hexValue(char c)
	{
		if (c >= '0' && c <= '9')
		{
			return c - '0';
		}
		if (c >= 'a' && c <= 'f')
		{
			return c - 'a' + 10;
		}
		if (c >= 'A' && c <= 'F')
		{
			return c - 'A' + 10;
		}
		return -1;
	}

	// Decodes the sequence at position by its lead byte alone. Returns false at the end
	// of the text (past the size, or a zero lead byte). Continuation bytes are never read
	// past the size: a cut sequence ends with the text.
	bool decode(const qstr& text, size_t position, unsigned int& codePoint, int& length)
	{
		// A zero byte counts as the end, so every UTF-8 member stops at the first embedded zero
		// just as the scanning members do.
		if (position >= text.size() || text.data()[position] == '\0')
		{
			return false;
		}
		const unsigned char* bytes = (const unsigned char*)text.data();
		unsigned int lead = bytes[position];
		int expected;
		if (lead < 0x80)
		{
			codePoint = lead;
			expected = 1;
		}
		else if ((lead & 0xE0) == 0xC0)
		{
			codePoint = lead & 0x1F;
			expected = 2;
		}
		else if ((lead & 0xF0) == 0xE0)
		{
			codePoint = lead & 0x0F;
			expected = 3;
		}
		else
		{
			codePoint = lead & 0x07;
			expected = 4;
		}
		length = 1;
		for (int i = 1; i < expected; ++i)
		{
			unsigned int next = 0;
			// A byte missing past the size adds six zero bits but is not counted in length.
			// Example: a lone "\xC3" gives code point 0xC0 with length 1. Only the low six bits of
			// a present byte are used, whatever its top bits.
			if (position + i < text.size())
			{
				next = bytes[position + i];
				++length;
			}
			codePoint = (codePoint << 6) | (next & 0x3F);
		}
		return true;
	}

	// Byte position after count characters from position, stopping at the end of the text.
	size_t advance(const qstr& text, size_t position, int count)
	{
		unsigned int codePoint = 0;
		int length = 0;
		for (int i = 0; i < count && decode(text, position, codePoint, length); ++i)
		{
			position += length;
		}
		return position;
	}

	void appendUtf8(std::string& out, unsigned int c)
	{
		int count;
		unsigned int lead;
		// Zero and values from 0x80000000 upward append nothing, so fromUnicode(0) is an empty
		// string.
		if (c == 0 || c >= 0x80000000u)
		{
			return;
		}
		if (c < 0x80)
		{
			out += (char)c;
			return;
		}
		// Example: 0xE9 is below 0x800, so count is 1 and the lead is 0xC3, followed by 0x80|0x29
		// = 0xA9.
		if (c < 0x800)
		{
			count = 1;
			lead = 0xC0 | (c >> 6);
		}
		else if (c < 0x10000)
		{
			count = 2;
			lead = 0xE0 | (c >> 12);
		}
		else if (c < 0x200000)
		{
			count = 3;
			lead = 0xF0 | (c >> 18);
		}
		else if (c < 0x4000000)
		{
			count = 4;
			lead = 0xF8 | (c >> 24);
		}
		else
		{
			count = 5;
			lead = 0xFC | (c >> 30);
		}
		out += (char)lead;
		// Continuation bytes go out from the highest six-bit group down to the lowest.
		for (int i = count - 1; i >= 0; --i)
		{
			out += (char)(0x80 | ((c >> (6 * i)) & 0x3F));
		}
	}
}

qstr::qstr(const char* s) : std::string(s != nullptr ? s : "")
{
}

// A '\0' argument gives a one-byte string holding a zero, unlike += with a char, which drops it.
qstr::qstr(char c) : std::string(1, c)
{
}

qstr::qstr(int value) : std::string(qsprintf("%d", value))
{
}

// "%f" writes six decimals, so 1.5f becomes "1.500000".
qstr::qstr(float value) : std::string(qsprintf("%f", (double)value))
{
}

qstr& qstr::operator=(const char* s)
{
	this->assign(s != nullptr ? s : "");
	return *this;
}

qstr& qstr::operator=(int value)
{
	return (*this = qstr(value));
}

qstr& qstr::operator=(float value)
{
	return (*this = qstr(value));
}

qstr qstr::operator+(const char* s) const
{
	qstr result(*this);
	result.append(s != nullptr ? s : "");
	return result;
}

qstr qstr::operator+(const qstr& other) const
{
	qstr result(*this);
	result.append(other);
	return result;
}

qstr qstr::operator+(const std::string& other) const
{
	qstr result(*this);
	result.append(other);
	return result;
}

qstr qstr::operator+(char c) const
{
	qstr result(*this);
	result.push_back(c);
	return result;
}

qstr& qstr::operator+=(const qstr& other)
{
	this->append(other);
	return *this;
}

qstr& qstr::operator+=(const char* s)
{
	this->append(s != nullptr ? s : "");
	return *this;
}

qstr& qstr::operator+=(char c)
{
	// A zero char is dropped, so appending '\0' leaves the text as it was.
	if (c != '\0')
	{
		this->push_back(c);
	}
	return *this;
}

bool qstr::operator==(const char* s) const
{
	return (this->compare(s != nullptr ? s : "") == 0);
}

bool qstr::operator==(const qstr& other) const
{
	return (this->compare(other) == 0);
}

qstr operator+(const char* s, const qstr& text)
{
	return qstr(s) + text;
}

qarray<qstr> qstr::split(const char* delimiter, int maxSplits, bool removeEmpty) const
{
	return splitForward(scanned(*this), viewOf(delimiter), maxSplits, removeEmpty);
}

qarray<qstr> qstr::split(const qstr& delimiter, int maxSplits, bool removeEmpty) const
{
	return splitForward(scanned(*this), delimiter, maxSplits, removeEmpty);
}

qarray<qstr> qstr::split(char delimiter, int maxSplits, bool removeEmpty) const
{
	return splitForward(scanned(*this), std::string_view(&delimiter, 1), maxSplits, removeEmpty);
}

qarray<qstr> qstr::rsplit(const char* delimiter, int maxSplits, bool removeEmpty) const
{
	return splitBackward(scanned(*this), viewOf(delimiter), maxSplits, removeEmpty);
}

qarray<qstr> qstr::rsplit(const qstr& delimiter, int maxSplits, bool removeEmpty) const
{
	return splitBackward(scanned(*this), delimiter, maxSplits, removeEmpty);
}

qarray<qstr> qstr::rsplit(char delimiter, int maxSplits, bool removeEmpty) const
{
	return splitBackward(scanned(*this), std::string_view(&delimiter, 1), maxSplits, removeEmpty);
}

bool qstr::split(const char* delimiter, qstr& left, qstr& right) const
{
	std::string_view text = scanned(*this);
	std::string_view cut = viewOf(delimiter);
	return cutAt(text, text.find(cut), cut.size(), left, right);
}

bool qstr::rsplit(const char* delimiter, qstr& left, qstr& right) const
{
	std::string_view text = scanned(*this);
	std::string_view cut = viewOf(delimiter);
	return cutAt(text, text.rfind(cut), cut.size(), left, right);
}

bool qstr::startsWith(const char* s) const
{
	std::string_view prefix = viewOf(s);
	return (this->size() >= prefix.size() && this->compare(0, prefix.size(), prefix.data(), prefix.size()) == 0);
}

bool qstr::endsWith(const char* s) const
{
	std::string_view suffix = viewOf(s);
	return (this->size() >= suffix.size() &&
		this->compare(this->size() - suffix.size(), suffix.size(), suffix.data(), suffix.size()) == 0);
}

// A start past the end, including any negative start, makes substr throw std::out_of_range; a
// count reaching past the end is cut at the end.
qstr qstr::operator()(int start, int count) const
{
	// Negative values wrap to huge ones, as the standard substring takes them.
	return qstr(this->substr((size_t)start, (size_t)count));
}

qstr qstr::subString(int start, int count) const
{
	if (count < 0)
	{
		// A negative count is taken from the total size, not from start: on "hello", -1 gives 5
		// (the rest) and -2 gives 4, so subString(0, -2) is "hell".
		count = (int)this->size() + 1 + count;
	}
	return (*this)(start, count);
}

// Returns a bounds-checked one-character copy, not a reference into the text.
qstr qstr::operator[](int index) const
{
	if (index < 0 || index >= (int)this->size())
	{
		throw std::out_of_range("qstr index out of range");
	}
	return qstr(this->data()[index]);
}

// Only ASCII letters change, so bytes of multibyte UTF-8 sequences stay untouched; uppered works
// the same way.
qstr qstr::lowered() const
{
	qstr result(*this);
	for (char& c : result)
	{
		if (c >= 'A' && c <= 'Z')
		{
			c = (char)(c - 'A' + 'a');
		}
	}
	return result;
}

qstr qstr::uppered() const
{
	qstr result(*this);
	for (char& c : result)
	{
		if (c >= 'a' && c <= 'z')
		{
			c = (char)(c - 'a' + 'A');
		}
	}
	return result;
}

qstr qstr::trimmed(char c) const
{
	return this->ltrimmed(c).rtrimmed(c);
}

qstr qstr::ltrimmed(char c) const
{
	// Works on the text up to the first zero byte, whereas rtrimmed sees the whole string; a text
	// made only of c gives an empty result.
	std::string_view text = scanned(*this);
	size_t first = text.find_first_not_of(c);
	return (first == std::string_view::npos ? qstr() : toQstr(text.substr(first)));
}

qstr qstr::rtrimmed(char c) const
{
	size_t last = this->find_last_not_of(c);
	return (last == std::string::npos ? qstr() : qstr(this->substr(0, last + 1)));
}

qstr qstr::replaced(const char* what, const char* with) const
{
	std::string_view pattern = viewOf(what);
	// An empty pattern returns an unchanged copy, which also keeps replaceAll from being given
	// one.
	return (pattern.empty() ? *this : replaceAll(scanned(*this), pattern, viewOf(with)));
}

qstr qstr::replaced(const qstr& what, const char* with) const
{
	return (what.empty() ? *this : replaceAll(scanned(*this), what, viewOf(with)));
}

qstr qstr::replaced(const char* what, const qstr& with) const
{
	std::string_view pattern = viewOf(what);
	return (pattern.empty() ? *this : replaceAll(scanned(*this), pattern, with));
}

qstr qstr::replaced(const qstr& what, const qstr& with) const
{
	return (what.empty() ? *this : replaceAll(scanned(*this), what, with));
}

int qstr::toInt() const
{
	// strtol rather than scanf: out-of-range numbers clamp instead of being undefined.
	long value = strtol(this->c_str(), nullptr, 10);
	if (value > INT_MAX)
	{
		return INT_MAX;
	}
	if (value < INT_MIN)
	{
		return INT_MIN;
	}
	return (int)value;
}

float qstr::toFloat() const
{
	locale_t locale = quarn::cLocale();
	// When quarn::cLocale returns a null handle, the fallback strtof parses by the current locale.
	return (locale != (locale_t)0 ? strtof_l(this->c_str(), nullptr, locale) : strtof(this->c_str(), nullptr));
}

bool qstr::toBool() const
{
	// Only an empty text, "0" and "false" in any letter case are false; anything else, such as
	// "no" or " 0", is true.
	return !(this->empty() || *this == "0" || this->lowered() == "false");
}

unsigned int qstr::unhex() const
{
	if (!this->isHex())
	{
		return 0;
	}
	unsigned int result = 0;
	for (char c : *this)
	{
		// Before each shift, a value above 0x0FFFFFFF would lose bits, so it saturates:
		// "100000000" gives UINT_MAX, while "000000001" gives 1 because leading zeros keep the
		// value small.
		if (result > (UINT_MAX >> 4))
		{
			return UINT_MAX;
		}
		result = (result << 4) | (unsigned int)hexValue(c);
	}
	return result;
}

bool qstr::isNumber() const
{
	if (this->empty())
	{
		return false;
	}
	// One leading minus and at most one dot are accepted; a plus sign, an exponent and whitespace
	// are not.
	size_t i = (this->front() == '-' ? 1 : 0);
	int dots = 0;
	for (; i < this->size(); ++i)
	{
		char c = this->data()[i];
		if (c == '.')
		{
			if (++dots > 1)
			{
				return false;
			}
		}
		else if (!isDigit(c))
		{
			return false;
		}
	}
	return true;
}

bool qstr::isHex() const
{
	if (this->empty())
	{
		return false;
	}
	for (char c : *this)
	{
		if (hexValue(c) < 0)
		{
			return false;
		}
	}
	return true;
}

// Counts sequences as decode steps through them, up to the first zero byte: "aé" (61 C3 A9) gives
// 2.
int qstr::utf8Size() const
{
	int count = 0;
	size_t position = 0;
	unsigned int codePoint = 0;
	int length = 0;
	while (decode(*this, position, codePoint, length))
	{
		position += length;
		++count;
	}
	return count;
}

qstr qstr::utf8SubString(int start, int count) const
{
	if (count < 0)
	{
		return qstr();
	}
	// Start and count are in characters; a negative start counts as 0, and both advances stop at
	// the end, so out-of-range values give a shorter or empty result instead of throwing.
	size_t first = advance(*this, 0, (start > 0 ? start : 0));
	size_t last = advance(*this, first, count);
	return qstr(this->substr(first, last - first));
}

unsigned int qstr::firstUnicodeChar(int byteIndex, int* byteCount) const
{
	unsigned int codePoint = 0;
	int length = 1;
	// A negative or out-of-range index, or a zero byte there, gives code point 0 with a byte count
	// of 1, so a caller stepping by byteCount always moves forward.
	if (byteIndex < 0 || !decode(*this, (size_t)byteIndex, codePoint, length))
	{
		codePoint = 0;
		length = 1;
	}
	if (byteCount != nullptr)
	{
		*byteCount = length;
	}
	return codePoint;
}

// Strict decoding: stray or five- and six-byte leads, cut sequences, bad continuation bytes,
// overlong forms, surrogates and values above 0x10FFFF all give U+FFFD with byteCount 1, so the
// caller resumes at the next byte. Example: C0 80 decodes to 0, below the minimum 0x80, so it
// gives U+FFFD. byteIndex must lie within the text; it is not checked.
unsigned int qstr::checkedUnicodeChar(int byteIndex, int& byteCount) const
{
	const unsigned char* bytes = (const unsigned char*)this->data() + byteIndex;
	const int available = (int)this->size() - byteIndex;
	const unsigned int lead = bytes[0];
	byteCount = 1;
	if (lead < 0x80)
	{
		return lead;
	}
	int expected = 0;
	unsigned int code = 0;
	unsigned int minimum = 0;
	if ((lead & 0xE0) == 0xC0)
	{
		expected = 2;
		code = lead & 0x1F;
		minimum = 0x80;
	}
	else if ((lead & 0xF0) == 0xE0)
	{
		expected = 3;
		code = lead & 0x0F;
		minimum = 0x800;
	}
	else if ((lead & 0xF8) == 0xF0)
	{
		expected = 4;
		code = lead & 0x07;
		minimum = 0x10000;
	}
	else
	{
		return 0xFFFD;
	}
	// The length is checked before any continuation byte is read, so no byte past the size is
	// touched.
	if (expected > available)
	{
		return 0xFFFD;
	}
	for (int i = 1; i < expected; ++i)
	{
		if ((bytes[i] & 0xC0) != 0x80)
		{
			return 0xFFFD;
		}
		code = (code << 6) | (bytes[i] & 0x3F);
	}
	if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
	{
		return 0xFFFD;
	}
	byteCount = expected;
	return code;
}

qustr qstr::uStr() const
{
	qustr result;
	size_t position = 0;
	unsigned int codePoint = 0;
	int length = 0;
	while (decode(*this, position, codePoint, length))
	{
		result.push_back(codePoint);
		position += length;
	}
	return result;
}

std::u16string qstr::wStr() const
{
	std::u16string result;
	size_t position = 0;
	unsigned int codePoint = 0;
	int length = 0;
	while (decode(*this, position, codePoint, length))
	{
		// Only the low 16 bits are kept and no surrogate pairs are made: U+1F600 becomes 0xF600.
		result.push_back((char16_t)(codePoint & 0xFFFF));
		position += length;
	}
	return result;
}

qstr qstr::fromUnicode(unsigned int codePoint)
{
	qstr result;
	appendUtf8(result, codePoint);
	return result;
}

qstr qstr::fromUnicode(const unsigned int* text)
{
	qstr result;
	// Stops at the first zero value or at once on a null pointer.
	for (; text != nullptr && *text != 0; ++text)
	{
		appendUtf8(result, *text);
	}
	return result;
}

qstr qstr::fromUnicode(const qarray<unsigned int>& codePoints)
{
	qstr result;
	// Zeros inside the array add nothing and do not end the text, since appendUtf8 skips them.
	for (unsigned int codePoint : codePoints)
	{
		appendUtf8(result, codePoint);
	}
	return result;
}

qstr qstr::fromUnicode(const char16_t* text)
{
	// Each unit on its own: surrogates are never paired.
	qstr result;
	for (; text != nullptr && *text != 0; ++text)
	{
		appendUtf8(result, (unsigned int)*text);
	}
	return result;
}
