// The glyph table: whatever changes it, a definition found through its index is the one the
// map holds, and a code point the map lacks is found nowhere.

#include <gtest/gtest.h>

#include <functional>

#include <fenro/CharacterTable.h>

namespace
{
	fenro::CharacterDefinition advancing(float advance)
	{
		fenro::CharacterDefinition definition;
		definition.advance = advance;
		return definition;
	}

	// Latin and other code points, on both sides of the index's split.
	const unsigned int probes[] = {0u, 'a', 'b', 0xFFu, 0x100u, 0x3042u, 0x1F600u};

	void expectAgrees(const fenro::CharacterTable& table, const char* step)
	{
		for (unsigned int code : probes)
		{
			auto it = table.map().find(code);
			const fenro::CharacterDefinition* held = (it != table.map().end() ? &it->second : nullptr);
			EXPECT_EQ(table.lookup(code), held) << step << ", code " << code;
			EXPECT_EQ(table.hasKey(code), held != nullptr) << step << ", code " << code;
		}
	}
}

TEST(CharacterTableTest, TheIndexFollowsEveryChange)
{
	fenro::CharacterTable table;
	const struct
	{
		const char* step;
		std::function<void(fenro::CharacterTable&)> change;
	} steps[] = {
		{"written", [](fenro::CharacterTable& t) { t['a'] = advancing(1); t[0x3042] = advancing(2); t[0xFF]; }},
		{"inserted", [](fenro::CharacterTable& t) { t.insert({0x1F600u, advancing(3)}); t.insert({'a', advancing(9)}); }},
		{"erased by code", [](fenro::CharacterTable& t) { t.erase('a'); t.erase(0x3042u); t.erase(0x100u); }},
		{"erased in place", [](fenro::CharacterTable& t) { t.erase(t.find(0x1F600u)); }},
		{"written again", [](fenro::CharacterTable& t) { t['a'].advance = 4; t[0x100] = advancing(5); }},
		{"cleared", [](fenro::CharacterTable& t) { t.clear(); }},
		{"assigned", [](fenro::CharacterTable& t) { t = qmap<unsigned int, fenro::CharacterDefinition>{{'b', advancing(6)}, {0x3042u, advancing(7)}}; }},
	};
	for (const auto& s : steps)
	{
		s.change(table);
		expectAgrees(table, s.step);
	}
	EXPECT_FLOAT_EQ(table.lookup(0x3042)->advance, 7.0f);

	// A copy indexes its own map: it outlives the original's changes and keeps the pages.
	table.setPage('b', 2);
	fenro::CharacterTable copy(table);
	table.clear();
	expectAgrees(copy, "copied");
	EXPECT_EQ(copy.pageOf('b'), 2);
	EXPECT_EQ(copy.pageOf(0x3042), -1);
	EXPECT_FLOAT_EQ(copy.lookup('b')->advance, 6.0f);
	// No page for a code point that has no definition.
	copy.setPage('z', 1);
	EXPECT_EQ(copy.pageOf('z'), -1);
	EXPECT_FALSE(copy.hasKey('z'));
}
