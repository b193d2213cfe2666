/*
 * Tests the helpers of qlist, qdeque and qmap: a range-checked sub, removal of a single element by
 * value, removeFirst taking a count from the front, and qmap lookups by key and by value.
 */
#include <gtest/gtest.h>

#include "quarn/qdeque.h"
#include "quarn/qlist.h"
#include "quarn/qmap.h"

TEST(Qlist, SubAndRemove)
{
	qlist<int> l{ 1, 2, 3, 2 };
	// The second argument is a count: sub(1, 2) on {1,2,3,2} takes two elements from index 1, and
	// sub(2, 3) would need index 4, so it throws.
	EXPECT_EQ(l.sub(1, 2), (qlist<int>{ 2, 3 }));
	EXPECT_EQ(l.sub(0, 0), qlist<int>());
	EXPECT_THROW(l.sub(2, 3), quarn::_container_range_error);
	EXPECT_THROW(l.sub(-1, 1), quarn::_container_range_error);
	// Only the first 2 goes: {1,2,3,2} becomes {1,3,2}.
	l.remove(2);
	EXPECT_EQ(l, (qlist<int>{ 1, 3, 2 }));
	EXPECT_THROW(l.remove(9), quarn::_container_element_not_found);
	EXPECT_EQ(l.size(), 3u);
}

TEST(Qdeque, RemoveFirst)
{
	qdeque<int> d{ 1, 2, 3 };
	// Asking for more than the size throws and leaves the deque unchanged.
	EXPECT_THROW(d.removeFirst(4), quarn::_container_range_error);
	EXPECT_EQ(d.size(), 3u);
	EXPECT_EQ(d.removeFirst(2), (qdeque<int>{ 1, 2 }));
	EXPECT_EQ(d, (qdeque<int>{ 3 }));
	EXPECT_EQ(d.removeFirst(1), (qdeque<int>{ 3 }));
	EXPECT_TRUE(d.empty());
}

TEST(Qmap, Lookups)
{
	qmap<qstr, int> m;
	m["b"] = 2;
	m["a"] = 1;
	m["c"] = 2;
	EXPECT_TRUE(m.hasKey("a"));
	EXPECT_FALSE(m.hasKey("z"));
	EXPECT_TRUE(m.hasValue(2));
	EXPECT_FALSE(m.hasValue(9));
	// Both "b" and "c" hold 2, and "b" comes back because keys are kept in sorted order, not in
	// insertion order (b, a, c).
	EXPECT_EQ(m.keyOf(2), "b");
	EXPECT_EQ(m.tryGet("a", -1), 1);
	EXPECT_EQ(m.tryGet("z", -1), -1);
	// tryGet on a missing key gives the default without inserting the key.
	EXPECT_FALSE(m.hasKey("z"));
	EXPECT_EQ(m.keys(), (qarray<qstr>{ "a", "b", "c" }));
	EXPECT_EQ(m.values(), (qarray<int>{ 1, 2, 2 }));
	qmap<qstr, int> copy(m);
	copy["a"] = 5;
	EXPECT_EQ(m["a"], 1);
}
