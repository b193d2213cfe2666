// Plays the match-3 board from arbitrary bytes: a size, kinds of each category, effects,
// a seed and a list of swaps. Every fill, resolution and collapse ends within its bound and
// leaves a board it can describe: kinds in range, health and time between 0 and their start,
// every cell drawn, and the collapse a reordering of the cells that stayed.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "match3/Match3Board.h"

using kelmplayer::Match3Board;

namespace
{
	struct Reader
	{
		const unsigned char* data;
		size_t size;
		size_t at = 0;
		int next() { return (this->at < this->size ? this->data[this->at++] : 0); }
	};

	void check(bool condition)
	{
		if (!condition)
		{
			abort();
		}
	}

	void checkDrawn(const Match3Board& board)
	{
		for (int c = 0; c < board.getColumns(); ++c)
		{
			for (int r = 0; r < board.getRows(); ++r)
			{
				int kind = board.getKind(c, r);
				check(kind >= 0 && kind < board.getKindCount());
			}
		}
	}
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
	Reader in{ data, size };
	int columns = in.next() % 14;
	int rows = in.next() % 14;
	qarray<qstr> lists[3];
	for (qarray<qstr>& list : lists)
	{
		int count = in.next() % 5;
		for (int i = 0; i < count; ++i)
		{
			// Few names, so that lists share some.
			list.push_back(qstr(std::string(1, (char)('a' + in.next() % 6))));
		}
	}
	int positiveEffect = in.next() % 400 + 1;
	int negativeEffect = in.next() % 60 + 1;
	uint32_t state = (uint32_t)in.next() | ((uint32_t)in.next() << 8);
	// Half the inputs use a generator that answers outside the range.
	bool wild = (in.next() & 1) != 0;
	Match3Board::Generator random = [&state, wild] {
		state = state * 214013u + 2531011u;
		return (wild ? (int)state : (int)((state >> 16) & 0x7FFF));
	};

	Match3Board board(columns, rows, lists[0], lists[1], lists[2]);
	Match3Board::Filling filling = board.fill(random);
	check(filling.rerolls <= 2 * Match3Board::maxRerolls);
	if (board.getKindCount() == 0 || board.getColumns() == 0)
	{
		return 0;
	}
	checkDrawn(board);
	check(filling.lineFree == !board.hasMatches());
	check(!filling.move || board.hasMove());

	int enemyHealth = 1000;
	float playerRemaining = 300.0f;
	int swaps = 0;
	while (in.at < in.size && swaps++ < 64)
	{
		int column = in.next() % board.getColumns();
		int row = in.next() % board.getRows();
		bool down = (in.next() & 1) != 0;
		Match3Board::Cell a{ column, row };
		Match3Board::Cell b{ down ? column : column + 1, down ? row + 1 : row };
		if (b.column >= board.getColumns() || b.row >= board.getRows())
		{
			continue;
		}
		board.swap(a, b);
		if (!board.hasMatches())
		{
			board.swap(a, b);
			continue;
		}
		// The cascade: it may go on while refills make lines; the game bounds it by time.
		for (int step = 0; step < 16 && board.hasMatches(); ++step)
		{
			Match3Board::Resolution resolution = board.resolve(enemyHealth, playerRemaining, positiveEffect, negativeEffect);
			check(!resolution.cells.empty());
			check(resolution.enemyHealth >= 0 && resolution.enemyHealth <= enemyHealth);
			check(resolution.playerRemaining >= 0.0f && resolution.playerRemaining <= playerRemaining);
			enemyHealth = resolution.enemyHealth;
			playerRemaining = resolution.playerRemaining;

			std::vector<int> before;
			for (int c = 0; c < board.getColumns(); ++c)
			{
				for (int r = 0; r < board.getRows(); ++r)
				{
					before.push_back(board.getKind(c, r));
				}
			}
			Match3Board::Collapse collapse = board.collapse(resolution.cells, random);
			check(collapse.rerolls <= Match3Board::maxRerolls);
			checkDrawn(board);
			int removed = 0;
			for (int c = 0; c < board.getColumns(); ++c)
			{
				removed += collapse.newCells[c];
				int previous = -1;
				for (int r = 0; r < board.getRows(); ++r)
				{
					int source = collapse.sources[c][r];
					check((r < collapse.newCells[c]) == (source < 0));
					if (source >= 0)
					{
						check(source > previous && source >= 0 && source < board.getRows());
						check(board.getKind(c, r) == before[c * board.getRows() + source]);
						previous = source;
					}
				}
			}
			check(removed == (int)resolution.cells.size());
		}
	}
	return 0;
}
