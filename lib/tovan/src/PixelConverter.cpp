#include "PixelConverter.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include <quarn/qlog.h>

namespace tovan
{
	namespace
	{
		// Where each channel sits in a pixel. One-byte formats hold one grey value,
		// read as all three colours.
		struct Layout
		{
			int bpp;
			int r, g, b, a;
			bool realAlpha;
		};

		constexpr Layout LAYOUTS[] = {
			{ 0, 0, 0, 0, 0, false }, // no format 0
			{ 4, 0, 1, 2, 3, true },  // RGBA
			{ 4, 1, 2, 3, 0, true },  // ARGB
			{ 4, 2, 1, 0, 3, true },  // BGRA
			{ 4, 3, 2, 1, 0, true },  // ABGR
			{ 4, 0, 1, 2, 3, false }, // RGBX
			{ 4, 1, 2, 3, 0, false }, // XRGB
			{ 4, 2, 1, 0, 3, false }, // BGRX
			{ 4, 3, 2, 1, 0, false }, // XBGR
			{ 3, 0, 1, 2, -1, false }, // RGB
			{ 3, 2, 1, 0, -1, false }, // BGR
			{ 1, 0, 0, 0, 0, false },  // ALPHA
			{ 1, 0, 0, 0, 0, false },  // GRAYSCALE
		};
		constexpr int FORMAT_COUNT = 12;

		// Source byte for destination byte k of a four-byte pixel; -1 means 255.
		constexpr int sourceByte(const Layout& s, const Layout& d, int k)
		{
			if (k == d.r) return s.r;
			if (k == d.g) return s.g;
			if (k == d.b) return s.b;
			return (s.realAlpha && d.realAlpha) ? s.a : -1;
		}

		inline uint32_t load32(const unsigned char* p) { uint32_t w; memcpy(&w, p, 4); return w; }
		inline void store32(unsigned char* p, uint32_t w) { memcpy(p, &w, 4); }

		// Places the channels of a pixel held as c0 | c1 << 8 | c2 << 16 (| c3 << 24)
		// into a four-byte destination word.
		template <int J0, int J1, int J2, int J3>
		inline uint32_t placeBytes(uint32_t w)
		{
			uint32_t out = 0;
			out |= (J0 < 0 ? 0xFFu : ((w >> (8 * (J0 < 0 ? 0 : J0))) & 0xFFu));
			out |= (J1 < 0 ? 0xFFu : ((w >> (8 * (J1 < 0 ? 0 : J1))) & 0xFFu)) << 8;
			out |= (J2 < 0 ? 0xFFu : ((w >> (8 * (J2 < 0 ? 0 : J2))) & 0xFFu)) << 16;
			out |= (J3 < 0 ? 0xFFu : ((w >> (8 * (J3 < 0 ? 0 : J3))) & 0xFFu)) << 24;
			return out;
		}

		// Four bytes to four bytes as one word per pixel: shifts and masks that the
		// compiler turns into vector code.
		template <int S, int D>
		void convert4to4(const unsigned char* src, unsigned char* dst, size_t count)
		{
			constexpr Layout s = LAYOUTS[S];
			constexpr Layout d = LAYOUTS[D];
			constexpr int j0 = sourceByte(s, d, 0), j1 = sourceByte(s, d, 1), j2 = sourceByte(s, d, 2), j3 = sourceByte(s, d, 3);
			for (size_t i = 0; i < count; ++i)
			{
				store32(dst + 4 * i, placeBytes<j0, j1, j2, j3>(load32(src + 4 * i)));
			}
		}

		// Three bytes to four, four pixels (three words) at a time; the rest byte-wise.
		template <int S, int D>
		void convert3to4(const unsigned char* src, unsigned char* dst, size_t count)
		{
			constexpr Layout s = LAYOUTS[S];
			constexpr Layout d = LAYOUTS[D];
			constexpr int j0 = sourceByte(s, d, 0), j1 = sourceByte(s, d, 1), j2 = sourceByte(s, d, 2), j3 = sourceByte(s, d, 3);
			size_t i = 0;
			for (; i + 4 <= count; i += 4)
			{
				const uint32_t w0 = load32(src + 3 * i), w1 = load32(src + 3 * i + 4), w2 = load32(src + 3 * i + 8);
				store32(dst + 4 * i, placeBytes<j0, j1, j2, j3>(w0));
				store32(dst + 4 * i + 4, placeBytes<j0, j1, j2, j3>((w0 >> 24) | (w1 << 8)));
				store32(dst + 4 * i + 8, placeBytes<j0, j1, j2, j3>((w1 >> 16) | (w2 << 16)));
				store32(dst + 4 * i + 12, placeBytes<j0, j1, j2, j3>(w2 >> 8));
			}
			for (; i < count; ++i)
			{
				const unsigned char* p = src + 3 * i;
				unsigned char* out = dst + 4 * i;
				out[d.r] = p[s.r];
				out[d.g] = p[s.g];
				out[d.b] = p[s.b];
				out[d.a] = 255;
			}
		}

		// One grey byte to four: the value spread over the colour bytes.
		template <int S, int D>
		void convert1to4(const unsigned char* src, unsigned char* dst, size_t count)
		{
			constexpr Layout d = LAYOUTS[D];
			constexpr uint32_t spread = (1u << (8 * d.r)) | (1u << (8 * d.g)) | (1u << (8 * d.b));
			constexpr uint32_t alpha = 0xFFu << (8 * d.a);
			for (size_t i = 0; i < count; ++i)
			{
				store32(dst + 4 * i, (uint32_t)src[i] * spread | alpha);
			}
		}

		// Every other pair, byte by byte.
		template <int S, int D>
		void convertBytes(const unsigned char* src, unsigned char* dst, size_t count)
		{
			constexpr Layout s = LAYOUTS[S];
			constexpr Layout d = LAYOUTS[D];
			for (size_t i = 0; i < count; ++i, src += s.bpp, dst += d.bpp)
			{
				if constexpr (d.bpp == 1)
				{
					dst[0] = src[s.r];
				}
				else
				{
					const unsigned char r = src[s.r], g = src[s.g], b = src[s.b];
					dst[d.r] = r;
					dst[d.g] = g;
					dst[d.b] = b;
					if constexpr (d.bpp == 4)
					{
						if constexpr (s.realAlpha && d.realAlpha)
							dst[d.a] = src[s.a];
						else
							dst[d.a] = 255;
					}
				}
			}
		}

		template <int BPP>
		void copyPixels(const unsigned char* src, unsigned char* dst, size_t count)
		{
			memcpy(dst, src, count * BPP);
		}

		template <int S, int D>
		constexpr PixelConverter::Function pick()
		{
			constexpr Layout s = LAYOUTS[S];
			constexpr Layout d = LAYOUTS[D];
			// Same channel places, nothing to fill in: a plain copy.
			constexpr bool sameLayout = (s.bpp == d.bpp) && (s.bpp == 1 ||
				(s.r == d.r && s.g == d.g && s.b == d.b && (s.bpp == 3 || (s.realAlpha && d.realAlpha))));
			if constexpr (sameLayout)
				return &copyPixels<s.bpp>;
			else if constexpr (s.bpp == 4 && d.bpp == 4)
				return &convert4to4<S, D>;
			else if constexpr (s.bpp == 3 && d.bpp == 4)
				return &convert3to4<S, D>;
			else if constexpr (s.bpp == 1 && d.bpp == 4)
				return &convert1to4<S, D>;
			else
				return &convertBytes<S, D>;
		}

		template <size_t... I>
		constexpr auto makeTable(std::index_sequence<I...>)
		{
			struct Table { PixelConverter::Function f[FORMAT_COUNT * FORMAT_COUNT]; };
			return Table{ { pick<int(I / FORMAT_COUNT) + 1, int(I % FORMAT_COUNT) + 1>()... } };
		}

		constexpr auto TABLE = makeTable(std::make_index_sequence<FORMAT_COUNT * FORMAT_COUNT>());

		inline bool known(Image::Format format)
		{
			return (format >= 1 && format <= FORMAT_COUNT);
		}
	}

	PixelConverter::Function PixelConverter::find(Image::Format srcFormat, Image::Format dstFormat)
	{
		if (!known(srcFormat) || !known(dstFormat))
		{
			return nullptr;
		}
		return TABLE.f[(srcFormat - 1) * FORMAT_COUNT + (dstFormat - 1)];
	}

	void PixelConverter::logUnsupported(int srcBpp, int dstBpp)
	{
		qlog::errorf("tovan", "Conversion from %d BPP to %d BPP is not supported!", srcBpp, dstBpp);
	}

	bool PixelConverter::hasAlpha(Image::Format format)
	{
		return (known(format) && LAYOUTS[format].realAlpha);
	}

	int PixelConverter::alphaIndex(Image::Format format)
	{
		return (known(format) && LAYOUTS[format].bpp != 3 ? LAYOUTS[format].a : -1);
	}

	size_t PixelConverter::byteCount(int width, int height, int bpp)
	{
		if (width <= 0 || height <= 0 || bpp <= 0)
		{
			return 0;
		}
		return size_t(width) * size_t(height) * size_t(bpp);
	}
}
