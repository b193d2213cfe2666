/*
 * Builds the equality and hash of the two cache key types. Each hash starts from all ones, folds
 * in the bytes of the text and the font name, then XORs in the bit patterns of the float fields.
 * The text key also folds in red, green, blue and the vertical formatting. Every field the hash
 * reads also takes part in equality.
 */
#include "fenro/CacheKey.h"

#include <cstdint>
#include <cstring>

namespace fenro
{
	namespace
	{
		uint32_t floatBits(float value)
		{
			uint32_t bits = 0;
			// memcpy reads the float's bit pattern without breaking aliasing rules; 1.0f gives
			// 0x3F800000.
			memcpy(&bits, &value, sizeof(bits));
			return bits;
		}

		// Each byte taken as signed and widened, shifted by 8 times its index modulo 4.
		uint32_t hashBytes(uint32_t hash, const qstr& text)
		{
			const size_t size = text.size();
			const char* bytes = text.data();
			for (size_t i = 0; i < size; ++i)
			{
				// Going through signed char sign-extends bytes of 0x80 and above: 0x80 becomes
				// 0xFFFFFF80, and at index 1 the shift gives 0xFFFF8000, dropping the top byte.
				uint32_t widened = (uint32_t)(int32_t)(signed char)bytes[i];
				hash ^= widened << (8 * (i % 4));
			}
			return hash;
		}
	}

	TextKey::TextKey(const qstr& text, const qstr& fontName, const vekta::Rectangle& rect, Horizontal horizontal,
		Vertical vertical, tovan::Color color, const vekta::Vector2& offset) :
		text(text), fontName(fontName), rect(rect), horizontal(horizontal), vertical(vertical), color(color), offset(offset)
	{
		// Fixing alpha makes the stored key the same whatever alpha the text is drawn with, as
		// operator== leaves alpha out.
		this->color.a = 255;
	}

	bool TextKey::operator==(const TextKey& other) const
	{
		return (this->text == other.text && this->fontName == other.fontName && this->rect == other.rect &&
			this->horizontal == other.horizontal && this->vertical == other.vertical && this->color.r == other.color.r &&
			this->color.g == other.color.g && this->color.b == other.color.b && this->offset == other.offset);
	}

	unsigned int TextKey::hash() const
	{
		uint32_t result = hashBytes(0xFFFFFFFFu, this->text);
		result = hashBytes(result, this->fontName);
		result ^= ((uint32_t)this->color.r << 8);
		result ^= ((uint32_t)this->color.g << 16);
		result ^= ((uint32_t)this->color.b << 24);
		// Horizontal is not hashed, so keys that differ only in it share a bucket and are told
		// apart by operator==.
		result ^= ((uint32_t)(int)this->vertical & 0xFFFFu);
		result ^= floatBits(this->offset.y);
		result ^= floatBits(this->offset.x);
		result ^= floatBits(this->rect.height);
		result ^= floatBits(this->rect.width);
		result ^= floatBits(this->rect.y);
		result ^= floatBits(this->rect.x);
		return result;
	}

	bool LineKey::operator==(const LineKey& other) const
	{
		return (this->text == other.text && this->fontName == other.fontName && this->size == other.size);
	}

	unsigned int LineKey::hash() const
	{
		uint32_t result = hashBytes(0xFFFFFFFFu, this->text);
		result = hashBytes(result, this->fontName);
		result ^= floatBits(this->size.y);
		result ^= floatBits(this->size.x);
		return result;
	}
}
