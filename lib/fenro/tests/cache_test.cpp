// The bounded result caches: keys, hashing, eviction and clearing.

#include <gtest/gtest.h>

#include <fenro/fenro.h>

#include "LogCapture.h"

namespace
{
	// Key and stored text are the same string, so a lookup can confirm which entry came back.
	fenro::CacheEntryLine line(const char* text)
	{
		fenro::CacheEntryLine entry;
		entry.key = fenro::LineKey(text, "font", vekta::Vector2(100, 1));
		entry.value.text = text;
		return entry;
	}

	fenro::TextKey key(const char* text, tovan::Color color = tovan::Color(),
		fenro::Horizontal horizontal = fenro::Horizontal::LEFT)
	{
		return fenro::TextKey(text, "font", vekta::Rectangle(1, 2, 3, 4), horizontal, fenro::Vertical::TOP, color,
			vekta::Vector2(5, 6));
	}
}

TEST(Cache, EvictsOldestFirstByItsLimit)
{
	struct Case
	{
		int maxSize;
		std::vector<const char*> kept;
	};
	// A limit of 2 drops only the oldest entry, "a". A limit of 0 drops every entry, while -1 and
	// a limit above the count keep all three.
	const Case cases[] = {
		{2, {"b", "c"}},
		{0, {}},
		{-1, {"a", "b", "c"}},
		{5, {"a", "b", "c"}},
	};
	for (const Case& c : cases)
	{
		fenro::Cache<fenro::CacheEntryLine> cache;
		cache.setMaxSize(c.maxSize);
		for (const char* text : {"a", "b", "c"})
		{
			cache.add(line(text));
		}
		EXPECT_EQ(cache.size(), 3) << "nothing is evicted before update";
		cache.update();
		EXPECT_EQ(cache.size(), (int)c.kept.size()) << c.maxSize;
		for (const char* text : c.kept)
		{
			fenro::CacheEntryLine probe = line(text);
			// The value is cleared so that the checked text can only have come from the cache.
			probe.value = fenro::RenderLine();
			EXPECT_TRUE(cache.get(probe)) << c.maxSize << " " << text;
			EXPECT_EQ(probe.value.text, text);
		}
	}
}

TEST(Cache, KeysIgnoreAlphaAndHashesIgnoreHorizontalFormatting)
{
	// Alpha plays no part in key equality, and the key stores it as 255.
	EXPECT_EQ(key("a", tovan::Color(1, 2, 3, 4)), key("a", tovan::Color(1, 2, 3, 200)));
	EXPECT_EQ(key("a", tovan::Color(1, 2, 3, 4)).color.a, 255);
	EXPECT_FALSE(key("a", tovan::Color(1, 2, 3)) == key("a", tovan::Color(1, 2, 4)));
	fenro::TextKey left = key("a", tovan::Color(), fenro::Horizontal::LEFT);
	fenro::TextKey right = key("a", tovan::Color(), fenro::Horizontal::RIGHT);
	EXPECT_FALSE(left == right);
	// Horizontal alignment separates keys but not hashes. So size counts one hash while entryCount
	// counts two entries.
	EXPECT_EQ(left.hash(), right.hash());

	fenro::Cache<fenro::CacheEntryLines> cache;
	fenro::CacheEntryLines entry;
	entry.key = left;
	entry.value.resize(1);
	cache.add(entry);
	entry.key = right;
	entry.value.resize(2);
	cache.add(entry);
	EXPECT_EQ(cache.size(), 1);
	EXPECT_EQ(cache.entryCount(), 2);
	fenro::CacheEntryLines probe;
	probe.key = right;
	ASSERT_TRUE(cache.get(probe));
	EXPECT_EQ(probe.value.size(), 2u);
	// Evicting the older of the two leaves the other under the shared hash.
	cache.setMaxSize(0);
	cache.update();
	EXPECT_EQ(cache.entryCount(), 1);
	probe.value.clear();
	EXPECT_TRUE(cache.get(probe));
	probe.key = left;
	EXPECT_FALSE(cache.get(probe));
}

TEST(Cache, HashFollowsTheByteRule)
{
	// All bits set, then each byte as signed, shifted by 8 times its index modulo 4.
	uint32_t expected = 0xFFFFFFFFu;
	const char text[] = "a\xE9";
	expected ^= (uint32_t)'a';
	// The signed byte is sign-extended before the shift, which sets the high bits: 0xFFFFE900.
	expected ^= (uint32_t)(int32_t)(signed char)0xE9 << 8;
	// The font name's bytes start again at shift 0, so each string is indexed from its own first
	// byte.
	expected ^= (uint32_t)'f';
	expected ^= (uint32_t)'o' << 8;
	expected ^= (uint32_t)'n' << 16;
	expected ^= (uint32_t)'t' << 24;
	expected ^= 0x42C80000u; // 100.0f
	expected ^= 0x3F800000u; // 1.0f
	EXPECT_EQ(fenro::LineKey(text, "font", vekta::Vector2(100, 1)).hash(), expected);
}

TEST(Cache, ClearCacheLogsOnlyCachesThatHeldEntries)
{
	fenro::Renderer renderer;
	{
		kelmtest::LogCapture log;
		renderer.clearCache();
		// With every cache empty, nothing is logged.
		EXPECT_TRUE(log.lines().empty());
	}
	for (const char* text : {"a", "b", "c"})
	{
		fenro::CacheEntryText entry;
		entry.key = key(text);
		renderer.getTextCache().add(entry);
	}
	kelmtest::LogCapture log;
	renderer.clearCache();
	ASSERT_EQ(log.lines().size(), 1u);
	// The single line reports all three entries of the text cache together.
	EXPECT_EQ(log.count("Clearing 3 text cache entries..."), 1);
	EXPECT_EQ(renderer.getTextCache().size(), 0);
}

TEST(Cache, SettingTheLimitTrimsEveryCacheAtOnce)
{
	fenro::Renderer renderer;
	for (const char* text : {"a", "b", "c"})
	{
		fenro::CacheEntryText entry;
		entry.key = key(text);
		renderer.getTextCache().add(entry);
		renderer.getLineCalculationCache().add(line(text));
	}
	// The new limit trims every cache at once, without waiting for update.
	renderer.setCacheMaxSize(1);
	EXPECT_EQ(renderer.getTextCache().size(), 1);
	EXPECT_EQ(renderer.getLineCalculationCache().size(), 1);
	// The lines cache gets the limit too, even though it held nothing.
	EXPECT_EQ(renderer.getLinesCache().getMaxSize(), 1);
	fenro::CacheEntryLine probe = line("c");
	// The newest entry, "c", is the one kept.
	EXPECT_TRUE(renderer.getLineCalculationCache().get(probe));
}
