// The match-3 board alone: lines, moves, resolving, collapsing and filling on boards
// written as text, one string per row, one letter per kind: A, B, C positive, D neutral,
// N and M negative, '.' a cell not yet drawn.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <quarn/qrandom.h>

#include "match3/Match3Board.h"

using kelmplayer::Match3Board;

namespace
{
	// The kinds most cases use; each name is one letter, so boardOf and linesOf can map letters to
	// kinds both ways.
	const qarray<qstr> positive = { "A", "B", "C" };
	const qarray<qstr> neutral = { "D" };
	const qarray<qstr> negative = { "N", "M" };

	// Builds a board as wide as the first string and as tall as the list, so the list must not be
	// empty. Each letter is looked up by name among the board's kinds; a letter that names no
	// kind, such as '.', leaves -1, a cell not drawn.
	Match3Board boardOf(const std::vector<std::string>& lines)
	{
		Match3Board board((int)lines[0].size(), (int)lines.size(), positive, neutral, negative);
		for (int r = 0; r < (int)lines.size(); ++r)
		{
			for (int c = 0; c < (int)lines[r].size(); ++c)
			{
				int kind = -1;
				// The search does not stop at a match, so if two kinds shared a name the last one
				// would win.
				for (int k = 0; k < board.getKindCount(); ++k)
				{
					if (board.getKindName(k) == qstr(std::string(1, lines[r][c])))
					{
						kind = k;
					}
				}
				board.setKind(c, r, kind);
			}
		}
		return board;
	}

	// The inverse of boardOf: each cell shows the first character of its kind's name, or '.' where
	// the kind is negative (not drawn).
	std::vector<std::string> linesOf(const Match3Board& board)
	{
		std::vector<std::string> lines(board.getRows(), std::string(board.getColumns(), '.'));
		for (int r = 0; r < board.getRows(); ++r)
		{
			for (int c = 0; c < board.getColumns(); ++c)
			{
				int kind = board.getKind(c, r);
				lines[r][c] = (kind < 0 ? '.' : std::string(board.getKindName(kind))[0]);
			}
		}
		return lines;
	}

	// Groups as "c,r c,r ..." texts.
	std::vector<std::string> groupsOf(const std::vector<Match3Board::Group>& groups)
	{
		// Each group becomes its cells in the order the board returns them, joined by spaces; a
		// row of three at columns 1 to 3 of row 0 gives "1,0 2,0 3,0".
		std::vector<std::string> texts;
		for (const Match3Board::Group& group : groups)
		{
			std::string text;
			for (const Match3Board::Cell& cell : group)
			{
				text += (text.empty() ? "" : " ") + std::to_string(cell.column) + "," + std::to_string(cell.row);
			}
			texts.push_back(text);
		}
		return texts;
	}

	// Seeds the process-wide quarn generator at the time of the call and returns a draw from it,
	// so any two generators made this way share one state.
	Match3Board::Generator seeded(unsigned int seed)
	{
		quarn::qsrand(seed);
		return [] { return quarn::qrand(); };
	}
}

// The cases expect row groups before column groups and one group per maximal run. With
// stopAtFirst, column groups come only when no row group was found. A cell at a corner of an L
// appears in both of its groups.
TEST(Match3BoardTest, LinesAreMaximalRunsRowsFirst)
{
	struct Case
	{
		const char* name;
		std::vector<std::string> board;
		bool stopAtFirst;
		std::vector<std::string> groups;
	};
	const Case cases[] = {
		{ "row of three", { "BAAAB", "CDBCD" }, false, { "1,0 2,0 3,0" } },
		{ "row of five is one group", { "AAAAA", "BCBCB" }, false, { "0,0 1,0 2,0 3,0 4,0" } },
		{ "column of four", { "AB", "AC", "AB", "AC", "BB" }, false, { "0,0 0,1 0,2 0,3" } },
		{ "L-shape gives two groups sharing the corner", { "AAAB", "ABCD", "ACDB" }, false, { "0,0 1,0 2,0", "0,0 0,1 0,2" } },
		{ "stop at first keeps the row groups alone", { "AAAB", "ABCD", "ACDB" }, true, { "0,0 1,0 2,0" } },
		{ "stop at first goes on to columns without rows", { "AB", "AC", "AB" }, true, { "0,0 0,1 0,2" } },
		{ "negative kinds make lines too", { "NNNA" }, false, { "0,0 1,0 2,0" } },
		{ "two runs in one row", { "AAABBB" }, false, { "0,0 1,0 2,0", "3,0 4,0 5,0" } },
		{ "cells not drawn never match", { "...A" }, false, {} },
		{ "no line", { "ABAB", "BABA" }, false, {} },
	};
	for (const Case& c : cases)
	{
		Match3Board board = boardOf(c.board);
		EXPECT_EQ(groupsOf(board.findMatches(c.stopAtFirst)), c.groups) << c.name;
		EXPECT_EQ(board.hasMatches(), !c.groups.empty()) << c.name;
	}
}

// Each listed pattern counts as one move in the row or column direction. In "column gap from the
// side", column 0 reads A,B,A and column 1 supplies the missing A, while column 1 reads B,A,B and
// column 0 supplies the B, giving 2 column moves. Negative kinds never count; neutral ones do.
TEST(Match3BoardTest, MovesCountEachPatternAtTheEdgesAndSkipNegativeKinds)
{
	struct Case
	{
		const char* name;
		std::vector<std::string> board;
		int rowMoves;
		int columnMoves;
	};
	const Case cases[] = {
		{ "pair, then the third one cell past it", { "AABA" }, 1, 0 },
		{ "third before the pair", { "ABAA" }, 1, 0 },
		{ "third below the cell after the pair", { "AAB", "BCA" }, 1, 0 },
		{ "third above the cell after the pair", { "BCA", "AAB" }, 1, 0 },
		{ "third below the cell before the pair", { "BAA", "ACB" }, 1, 0 },
		{ "gap filled from above", { "BAC", "ABA" }, 1, 0 },
		{ "gap filled from below", { "ABA", "BAC" }, 1, 0 },
		{ "a short row holds no move", { "AAB" }, 0, 0 },
		{ "columns count the same patterns", { "A", "A", "B", "A" }, 0, 1 },
		{ "column gap from the side", { "AB", "BA", "AB" }, 0, 2 },
		{ "negative pairs are not moves", { "NNMN" }, 0, 0 },
		{ "negative gap is not a move", { "NMN", "MNM" }, 0, 0 },
		{ "neutral pairs are moves", { "DDAD" }, 1, 0 },
	};
	for (const Case& c : cases)
	{
		Match3Board board = boardOf(c.board);
		EXPECT_EQ(board.countRowMoves(), c.rowMoves) << c.name;
		EXPECT_EQ(board.countColumnMoves(), c.columnMoves) << c.name;
		EXPECT_EQ(board.hasMove(), c.rowMoves + c.columnMoves > 0) << c.name;
	}
}

// With effect 10, a group of n cells changes its target by (n-2)*10: four A take 1000 to 980. Four
// N take 20 seconds off 300, giving 280. Results are clamped at zero: 25 minus 30 gives 0. In the
// crossing case, two groups of three cost 20 in all, but the shared corner is listed once, giving
// 5 cells.
TEST(Match3BoardTest, ResolvingCountsEveryExtraElementAndStopsAtZero)
{
	struct Case
	{
		const char* name;
		std::vector<std::string> board;
		int enemyHealth;
		float playerRemaining;
		int expectedHealth;
		float expectedRemaining;
		size_t cells;
		bool categories[3];
	};
	const Case cases[] = {
		{ "three count once", { "AAAB" }, 1000, 300.0f, 990, 300.0f, 3, { true, false, false } },
		{ "four count twice", { "AAAA" }, 1000, 300.0f, 980, 300.0f, 4, { true, false, false } },
		{ "five count three times", { "AAAAA" }, 1000, 300.0f, 970, 300.0f, 5, { true, false, false } },
		{ "health stops at zero", { "AAAAA" }, 25, 300.0f, 0, 300.0f, 5, { true, false, false } },
		{ "negative lines cost the player time", { "NNNNB" }, 1000, 300.0f, 1000, 280.0f, 4, { false, false, true } },
		{ "time stops at zero", { "NNN" }, 1000, 5.0f, 1000, 0.0f, 3, { false, false, true } },
		{ "neutral lines change nothing", { "DDDB" }, 1000, 300.0f, 1000, 300.0f, 3, { false, true, false } },
		{ "a crossing counts in both groups, its cells once", { "AAAB", "ABCD", "ACDB" }, 1000, 300.0f, 980, 300.0f, 5, { true, false, false } },
	};
	for (const Case& c : cases)
	{
		Match3Board board = boardOf(c.board);
		// Both effects are 10 here, so these cases cannot tell the two effect arguments apart.
		Match3Board::Resolution resolution = board.resolve(c.enemyHealth, c.playerRemaining, 10, 10);
		EXPECT_EQ(resolution.enemyHealth, c.expectedHealth) << c.name;
		EXPECT_FLOAT_EQ(resolution.playerRemaining, c.expectedRemaining) << c.name;
		EXPECT_EQ(resolution.cells.size(), c.cells) << c.name;
		for (int k = 0; k < 3; ++k)
		{
			EXPECT_EQ(resolution.categories[k], c.categories[k]) << c.name << " category " << k;
		}
	}
}

// The board is one column. sources gives, for each row after the collapse, the old row now sitting
// there, or -1 for a new draw; newCells counts the draws. In "gaps between keep the order",
// removing rows 1 and 3 of A,B,C,D,N leaves new, new, A, C, N, so sources are -1,-1,0,2,4.
TEST(Match3BoardTest, CollapseLetsTheRestFallInOrderAndRefillsFromAbove)
{
	struct Case
	{
		const char* name;
		std::vector<std::string> column;
		std::vector<int> removedRows;
		std::vector<int> sources;
	};
	const Case cases[] = {
		{ "[A, removed, removed] gives [new, new, A]", { "A", "B", "B" }, { 1, 2 }, { -1, -1, 0 } },
		{ "[A, B, removed] gives [new, A, B]", { "A", "B", "C" }, { 2 }, { -1, 0, 1 } },
		{ "gaps between keep the order", { "A", "B", "C", "D", "N" }, { 1, 3 }, { -1, -1, 0, 2, 4 } },
		{ "a removed top row stays where it is", { "A", "B", "C" }, { 0 }, { -1, 1, 2 } },
		{ "nothing removed", { "A", "B" }, {}, { 0, 1 } },
	};
	for (const Case& c : cases)
	{
		Match3Board board = boardOf(c.column);
		std::vector<int> kinds;
		for (int r = 0; r < board.getRows(); ++r)
		{
			kinds.push_back(board.getKind(0, r));
		}
		std::vector<Match3Board::Cell> removed;
		for (int row : c.removedRows)
		{
			removed.push_back({ 0, row });
		}
		// The draws are fixed by the seed, but the checks only need new cells to hold some drawn
		// kind, not a particular one.
		Match3Board::Collapse collapse = board.collapse(removed, seeded(7));
		EXPECT_EQ(collapse.sources[0], c.sources) << c.name;
		EXPECT_EQ(collapse.newCells[0], (int)c.removedRows.size()) << c.name;
		for (int r = 0; r < board.getRows(); ++r)
		{
			if (c.sources[r] >= 0)
			{
				EXPECT_EQ(board.getKind(0, r), kinds[c.sources[r]]) << c.name << " row " << r;
			}
			else
			{
				EXPECT_GE(board.getKind(0, r), 0) << c.name << " row " << r << " is drawn";
			}
		}
	}
}

// After the collapse the top row has been redrawn. The checks require that collapse.move and
// hasMove agree that a move exists, and that the untouched bottom row is kept.
TEST(Match3BoardTest, RefillDrawsAgainUntilTheBoardOffersAMove)
{
	// With negative kinds on top the board has no move; some draws of the top row give one.
	Match3Board board = boardOf({ "NMN", "ABD", "DNA", "BAN" });
	ASSERT_FALSE(board.hasMove());
	Match3Board::Collapse collapse = board.collapse({ { 0, 0 }, { 1, 0 }, { 2, 0 } }, seeded(3));
	EXPECT_TRUE(collapse.move);
	EXPECT_TRUE(board.hasMove());
	EXPECT_EQ(linesOf(board)[3], "BAN") << "the bottom stays";
}

// Across square, tall, thin and one-line boards and seeds 1 to 20, every fill must end with no
// line, with a move, and with at most maxRerolls rerolls.
TEST(Match3BoardTest, FillsEndWithoutLinesAndWithAMove)
{
	struct Case
	{
		int columns;
		int rows;
	};
	const Case cases[] = { { 8, 8 }, { 6, 9 }, { 1, 4 }, { 7, 1 }, { 3, 2 }, { 2, 3 } };
	for (const Case& c : cases)
	{
		for (unsigned int seed = 1; seed <= 20; ++seed)
		{
			Match3Board board(c.columns, c.rows, positive, neutral, negative);
			Match3Board::Filling filling = board.fill(seeded(seed));
			ASSERT_TRUE(filling.lineFree && filling.move) << c.columns << "x" << c.rows << " seed " << seed;
			EXPECT_FALSE(board.hasMatches());
			EXPECT_TRUE(board.hasMove());
			EXPECT_LE(filling.rerolls, Match3Board::maxRerolls);
		}
	}
}

// These boards can never meet both goals, such as one kind that always lines up or boards too
// small to hold a move. fill must still return within twice maxRerolls, lineFree must agree with
// hasMatches, and a later collapse must stay within maxRerolls.
TEST(Match3BoardTest, BoardsThatCannotOfferAMoveStillEnd)
{
	struct Case
	{
		const char* name;
		int columns;
		int rows;
		qarray<qstr> positive;
		qarray<qstr> neutral;
		qarray<qstr> negative;
		bool lineFree;
		bool canHoldMove;
	};
	const Case cases[] = {
		{ "one kind", 5, 5, { "A" }, {}, {}, false, false },
		{ "only negative kinds", 5, 5, {}, {}, { "N", "M", "O" }, true, false },
		{ "1x2", 1, 2, { "A", "B" }, {}, {}, true, false },
		{ "2x2", 2, 2, { "A", "B" }, {}, {}, true, false },
		{ "3x1", 3, 1, { "A", "B" }, {}, {}, true, false },
		{ "1x3", 1, 3, { "A", "B", "C" }, {}, {}, true, false },
		{ "two kinds on a large board, never without lines", 12, 12, { "A" }, { "D" }, {}, false, true },
	};
	for (const Case& c : cases)
	{
		Match3Board board(c.columns, c.rows, c.positive, c.neutral, c.negative);
		Match3Board::Filling filling = board.fill(seeded(11));
		EXPECT_EQ(board.canHoldMove(), c.canHoldMove) << c.name;
		EXPECT_LE(filling.rerolls, 2 * Match3Board::maxRerolls) << c.name;
		EXPECT_EQ(filling.lineFree, c.lineFree) << c.name;
		EXPECT_EQ(board.hasMatches(), !c.lineFree) << c.name;
		Match3Board::Collapse collapse = board.collapse({ { 0, 0 } }, seeded(12));
		EXPECT_LE(collapse.rerolls, Match3Board::maxRerolls) << c.name;
	}
}

// The name "A" appears twice, so it makes one positive kind with two listings. With four listings
// over 0 to 32767, each listing covers 8192 values: 0 and 16384 give A, 8192 gives B, and 32767
// gives N. The expected "AA", "BN" matches drawing column by column.
TEST(Match3BoardTest, KindsAreToldApartByNameAndDrawnByListing)
{
	// "A" listed as positive and negative is one positive kind, drawn twice as often.
	Match3Board board(2, 2, { "A" }, { "B" }, { "A", "N" });
	ASSERT_EQ(board.getKindCount(), 3);
	EXPECT_EQ(board.getCategory(0), Match3Board::POSITIVE);
	EXPECT_EQ(board.getCategory(1), Match3Board::NEUTRAL);
	EXPECT_EQ(board.getCategory(2), Match3Board::NEGATIVE);
	// Four listings: 0..8191 the first, 8192..16383 the second, then "A" again, then "N".
	std::vector<int> values = { 0, 8192, 16384, 32767 };
	size_t next = 0;
	board.fill([&] { return values[next++ % values.size()]; });
	EXPECT_EQ(linesOf(board), (std::vector<std::string>{ "AA", "BN" }));
	// Numbers outside the range are folded into it.
	Match3Board wide(1, 1, { "A", "B" }, {}, {});
	wide.fill([] { return 32768 + 16384; });
	EXPECT_EQ(wide.getKind(0, 0), 1);
	// No kinds or no cells: nothing is drawn.
	Match3Board empty(3, 3, {}, {}, {});
	EXPECT_FALSE(empty.fill(seeded(1)).lineFree);
	Match3Board none(0, 5, { "A" }, {}, {});
	EXPECT_EQ(none.getRows(), 0);
	EXPECT_FALSE(none.fill(seeded(1)).lineFree);
}

// The board starts with the listed images gem_A, gem_D and gem_N as kinds 0 to 2. kindOfImage adds
// a kind for each new picture: gem_Q, Agem_, gem_gem_N and ui.gem_A, which brings the count to 7.
// Removing every "gem_" gives the name, so ui.gem_A becomes "ui.A", which is neutral because it is
// not listed.
TEST(Match3BoardTest, PicturesOutsideTheDrawAreKindsOfTheirOwn)
{
	// Drawn pictures are the image base and the listed name; a kind's name has every
	// occurrence of the base removed, and that name decides its category.
	Match3Board board(4, 1, { "A" }, { "D" }, { "N" }, "gem_");
	ASSERT_EQ(board.getKindCount(), 3);
	EXPECT_EQ(board.getImageName(0), "gem_A");
	EXPECT_EQ(board.kindOfImage("gem_A"), 0);
	const struct { const char* image; const char* kind; Match3Board::Category category; } cases[] = {
		{ "gem_N", "N", Match3Board::NEGATIVE },
		{ "gem_Q", "Q", Match3Board::NEUTRAL },
		{ "Agem_", "A", Match3Board::POSITIVE },
		{ "gem_gem_N", "N", Match3Board::NEGATIVE },
		{ "ui.gem_A", "ui.A", Match3Board::NEUTRAL },
	};
	for (const auto& c : cases)
	{
		int kind = board.kindOfImage(c.image);
		EXPECT_EQ(board.getKindName(kind), c.kind) << c.image;
		EXPECT_EQ(board.getCategory(kind), c.category) << c.image;
		EXPECT_EQ(board.getImageName(kind), c.image);
	}
	// Cells are equal by picture name: "Agem_" is of kind name A but no match for "gem_A".
	for (int c = 0; c < 3; ++c)
	{
		// Columns 0 and 1 get gem_A and column 2 gets Agem_. Both have the name A but they are
		// different kinds, so there is no line until column 2 also gets gem_A.
		board.setKind(c, 0, board.kindOfImage(c < 2 ? "gem_A" : "Agem_"));
	}
	EXPECT_FALSE(board.hasMatches());
	board.setKind(2, 0, board.kindOfImage("gem_A"));
	EXPECT_TRUE(board.hasMatches());
	// What a fill draws stays what is listed: the kinds met since are never drawn.
	board.fill(seeded(3));
	for (int c = 0; c < 4; ++c)
	{
		// A fill draws only the three listed kinds, even though seven are now known.
		EXPECT_LT(board.getKind(c, 0), 3);
	}
	EXPECT_EQ(board.getKindCount(), 7);
}
