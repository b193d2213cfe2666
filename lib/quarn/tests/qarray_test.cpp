/*
 * Tests qarray: indices that count from the end, search, insertion, removal by position and by
 * value, duplicate removal, sub ranges, joining, sorting and random picks. Failures are checked by
 * message text. messageOf runs a lambda and returns the message of the expected exception type, or
 * a marker for any other outcome. textOf strips the '[file:line] ' prefix after checking that it
 * names qarray.h. A growth check bounds the cost of duplicate removal as counts grow.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "LinearGrowth.h"
#include "quarn/qarray.h"
#include "quarn/qrandom.h"

// It returns 'other exception' when another type is thrown and 'no exception' when f returns.
// Either way, a comparison with the expected message fails and shows a readable value.
template <class E, class F> static qstr messageOf(F f)
{
	try
	{
		f();
	}
	catch (const E& e)
	{
		return e.getMessage();
	}
	catch (...)
	{
		return "other exception";
	}
	return "no exception";
}

// The message without its "[file:line] " prefix, and that prefix names the header.
static qstr textOf(const qstr& message)
{
	qstr head, text;
	// split cuts at the first '] '. A message without that prefix comes back whole and its head
	// goes unchecked.
	if (!message.split("] ", head, text))
	{
		return message;
	}
	EXPECT_TRUE(head.startsWith("[qarray.h:")) << message;
	return text;
}

TEST(Qarray, IndexCountsFromTheEnd)
{
	qarray<int> a{ 10, 20, 30 };
	EXPECT_EQ(a[-1], 30);
	EXPECT_EQ(a[-3], 10);
	EXPECT_EQ(a[2], 30);
	a[-2] = 21;
	EXPECT_EQ(a[1], 21);
	// The reported index is the one after counting from the end: -4 on three elements becomes -4 +
	// 3 = -1, still below 0.
	EXPECT_EQ(textOf(messageOf<quarn::_container_index_error>([&] { a[-4]; })), "index '-1' out of range");
	EXPECT_EQ(textOf(messageOf<quarn::_container_index_error>([&] { a[3]; })), "index '3' out of range");
	const qarray<int> empty;
	EXPECT_EQ(textOf(messageOf<quarn::_container_index_error>([&] { empty[0]; })), "index '0' out of range");
	// first() on an empty array fails like index 0 does.
	EXPECT_EQ(textOf(messageOf<quarn::_container_index_error>([&] { empty.first(); })), "index '0' out of range");
}

TEST(Qarray, Search)
{
	qarray<qstr> a{ "b", "a", "b" };
	EXPECT_EQ(a.indexOf("b"), 0);
	EXPECT_EQ(a.indexOf("z"), -1);
	EXPECT_TRUE(a.contains("a"));
	EXPECT_FALSE(a.contains("z"));
	EXPECT_EQ(a.indicesOf("b"), (qarray<int>{ 0, 2 }));
	EXPECT_EQ(a.first(), "b");
}

TEST(Qarray, InsertAt)
{
	qarray<int> a{ 1, 2 };
	a.insertAt(2, 3);
	// insertAt takes the size itself as an index, appending. An array argument inserts all its
	// elements in order at that place.
	a.insertAt(0, qarray<int>{ -1, 0 });
	EXPECT_EQ(a, (qarray<int>{ -1, 0, 1, 2, 3 }));
	EXPECT_EQ(textOf(messageOf<quarn::_container_index_error>([&] { a.insertAt(6, 9); })), "index '6' out of range");
	// Unlike operator[], insertAt refuses negative indices for both single elements and arrays,
	// and the failed calls leave the size at 5.
	EXPECT_THROW(a.insertAt(-1, 9), quarn::_container_index_error);
	EXPECT_THROW(a.insertAt(-1, qarray<int>{ 9 }), quarn::_container_index_error);
	EXPECT_EQ(a.size(), 5u);
}

TEST(Qarray, RemoveByPosition)
{
	qarray<int> a{ 1, 2, 3, 4, 5 };
	// removeAt returns the removed element. After it four elements remain, so index 4 is past the
	// end.
	EXPECT_EQ(a.removeAt(1), 2);
	EXPECT_EQ(textOf(messageOf<quarn::_container_index_error>([&] { a.removeAt(4); })), "index '4' out of range");
	EXPECT_THROW(a.removeAt(-1), std::out_of_range);
	EXPECT_EQ(a.removeFirst(), 1);
	EXPECT_EQ(a.removeLast(), 5);
	EXPECT_EQ(a, (qarray<int>{ 3, 4 }));
	EXPECT_EQ(textOf(messageOf<quarn::_container_range_error>([&] { a.removeFirst(3); })),
		"range 'at 0 for 3' out of range");
	// removeFirst with a count returns the removed elements. A negative count removes none. A
	// count past the size throws and leaves the array as it was, as the next line shows.
	EXPECT_EQ(a.removeFirst(-1), qarray<int>());
	EXPECT_EQ(a.removeFirst(2), (qarray<int>{ 3, 4 }));
	EXPECT_TRUE(a.empty());
	EXPECT_THROW(a.removeFirst(), quarn::_container_index_error);
	EXPECT_THROW(a.removeLast(), quarn::_container_index_error);
}

TEST(Qarray, RemoveByValue)
{
	qarray<qstr> a{ "a", "b", "c", "b" };
	// Only the first match is removed.
	a.remove("b");
	EXPECT_EQ(a, (qarray<qstr>{ "a", "c", "b" }));
	EXPECT_EQ(textOf(messageOf<quarn::_container_element_not_found>([&] { a.remove("z"); })),
		"element not found in container\t");

	qarray<qstr> b{ "a", "b", "b", "c" };
	// removed returns a copy with one match taken out per listed element. b stays unchanged.
	EXPECT_EQ(b.removed(qarray<qstr>{ "b", "b" }), (qarray<qstr>{ "a", "c" }));
	EXPECT_EQ(b.size(), 4u);
	// Removals made before the missing element stay made.
	EXPECT_THROW(b.remove(qarray<qstr>{ "a", "z", "c" }), quarn::_container_element_not_found);
	EXPECT_EQ(b, (qarray<qstr>{ "b", "b", "c" }));

	// removeAll returns how many it took out, 0 when nothing matches.
	EXPECT_EQ(b.removeAll("b"), 2);
	EXPECT_EQ(b.removeAll("b"), 0);
	EXPECT_EQ(b, (qarray<qstr>{ "c" }));
}

TEST(Qarray, Duplicates)
{
	qarray<qstr> a{ "b", "a", "b", "c", "a" };
	// Each value keeps its first place: b from 0, a from 1, c from 3. removedDuplicates leaves the
	// array itself unchanged.
	EXPECT_EQ(a.removedDuplicates(), (qarray<qstr>{ "b", "a", "c" }));
	EXPECT_EQ(a.size(), 5u);
	a.removeDuplicates();
	EXPECT_EQ(a, (qarray<qstr>{ "b", "a", "c" }));
	qarray<int> same{ 7, 7, 7, 7 };
	same.removeDuplicates();
	EXPECT_EQ(same, (qarray<int>{ 7 }));
	qarray<int> none;
	none.removeDuplicates();
	EXPECT_TRUE(none.empty());

	// Many repeats in random places: what is kept is each value's first place, in order.
	qarray<int> many;
	for (int i = 0; i < 3000; ++i)
	{
		many.push_back(quarn::qrand() % 500);
	}
	// The expected result is built the slow way, scanning what is kept so far for each element.
	qarray<int> expected;
	for (int value : many)
	{
		if (std::find(expected.begin(), expected.end(), value) == expected.end())
		{
			expected.push_back(value);
		}
	}
	EXPECT_EQ(many.removedDuplicates(), expected);
}

TEST(Qarray, RemovingDuplicatesCostsNoMoreThanSorting)
{
	kelmtest::expectNearLinearGrowth(5000, [](int count) {
		qarray<qstr> names;
		for (int i = 0; i < count; ++i)
		{
			// 7919 is prime, so unless count / 2 is a multiple of it, i and i + count / 2 give the
			// same name and every remainder appears. That makes exactly count / 2 distinct names,
			// each twice.
			names.push_back(qsprintf("name%d", (i * 7919) % (count / 2)));
		}
		names.removeDuplicates();
		EXPECT_EQ(names.size(), (size_t)count / 2);
	});
}

TEST(Qarray, Sub)
{
	qarray<int> a{ 1, 2, 3 };
	// A zero length gives an empty array. So does a start past the end with length -1, without
	// throwing.
	EXPECT_EQ(a.sub(0, 0), qarray<int>());
	EXPECT_EQ(a.sub(5, -1), qarray<int>());
	EXPECT_EQ(a.sub(1, 2), (qarray<int>{ 2, 3 }));
	EXPECT_EQ(textOf(messageOf<quarn::_container_range_error>([&] { a.sub(0, 4); })), "range 'at 0 for 4' out of range");
	EXPECT_THROW(a.sub(-1, 1), quarn::_container_range_error);
	// start plus this length passes the int range, and it must still count as out of range.
	EXPECT_THROW(a.sub(1, 2147483647), quarn::_container_range_error);
}

TEST(Qarray, JoinAppendSort)
{
	EXPECT_EQ(qarray<qstr>().joined(", "), "");
	EXPECT_EQ(qarray<qstr>{ "a" }.joined(", "), "a");
	EXPECT_EQ((qarray<qstr>{ "a", "b" }).joined(", "), "a, b");
	qarray<int> a;
	// operator<< returns the array, so pushes chain.
	a << 3 << 1 << 2;
	EXPECT_EQ(a + qarray<int>{ 4 }, (qarray<int>{ 3, 1, 2, 4 }));
	// sorted and operator+ return new arrays, leaving a in its built order.
	EXPECT_EQ(a.sorted(), (qarray<int>{ 1, 2, 3 }));
	EXPECT_EQ(a, (qarray<int>{ 3, 1, 2 }));
	qarray<int> copy;
	copy = a;
	// Assignment copies, so writing to copy leaves a alone.
	copy[0] = 9;
	EXPECT_EQ(a[0], 3);
}

TEST(Qarray, Random)
{
	EXPECT_EQ(textOf(messageOf<quarn::_container_empty_error>([] { qarray<int>().random(); })),
		"'random()' cannot be used on a container with size = 0");
	// A big array would overflow a 32-bit size * r product; every pick must stay inside.
	qarray<int> big(200000, 0);
	big.back() = 1;
	// A fixed seed makes the 2000 picks repeat from run to run.
	quarn::qsrand(7);
	for (int i = 0; i < 2000; ++i)
	{
		big.random();
	}
	qarray<int> small{ 0, 1, 2 };
	bool seen[3] = { false, false, false };
	for (int i = 0; i < 200; ++i)
	{
		// random returns an element, which here equals its index. All three are expected to turn
		// up in 200 draws.
		seen[small.random()] = true;
	}
	EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}
