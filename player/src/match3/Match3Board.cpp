/*
 * Keeps a match-3 game as one kind number per cell, in a flat vector laid out column by column
 * (index column * rows + row), with -1 for a cell never drawn. The constructor turns the three
 * name lists into kinds and a draw table through kindOfImage. fill draws whole boards until one
 * suits. resolve reads the lines and their effects without changing the board, and collapse then
 * removes those cells and draws the gaps. Copies of a board share the kind texts until one of them
 * adds a kind.
 */
#include "match3/Match3Board.h"

#include <algorithm>

namespace kelmplayer
{
	Match3Board::Match3Board(int columns, int rows, const qarray<qstr>& positive, const qarray<qstr>& neutral, const qarray<qstr>& negative,
		const qstr& imageBase) :
		columns(std::max(columns, 0)), rows(std::max(rows, 0)), names(std::make_shared<Names>())
	{
		this->names->imageBase = imageBase;
		this->names->positive = positive;
		this->names->negative = negative;
		if (this->columns == 0 || this->rows == 0)
		{
			this->columns = 0;
			this->rows = 0;
		}
		this->cells.assign((size_t)this->columns * (size_t)this->rows, -1);
		// Kinds are made in list order, positive first, and draws gets one entry per listing. With
		// positive {a} and neutral {a, b}, the kinds are a = 0 and b = 1, draws is {0, 0, 1}, and
		// a comes up two times in three.
		for (const qarray<qstr>* list : { &positive, &neutral, &negative })
		{
			for (const qstr& name : *list)
			{
				this->draws.push_back(this->kindOfImage(imageBase + name));
			}
		}
		// Kinds met later are never drawn: what a fill can reach is settled here.
		this->drawnKinds = (int)this->categories.size();
		this->drawnPlayable = std::any_of(this->categories.begin(), this->categories.end(), [](Category c) { return c != NEGATIVE; });
	}

	int Match3Board::kindOfImage(const qstr& imageName)
	{
		// A handful of kinds: a walk beats any index, and a board is made at every fill.
		int kind = this->names->images.indexOf(imageName);
		if (kind >= 0)
		{
			return kind;
		}
		// Copy on write: when another board still holds these texts, they are copied before the
		// kind is added, so the other board's kind numbers stay as they were.
		if (this->names.use_count() > 1)
		{
			this->names = std::make_shared<Names>(*this->names);
		}
		Names& names = *this->names;
		qstr name = (names.imageBase.empty() ? imageName : imageName.replaced(names.imageBase, ""));
		names.kinds.push_back(name);
		names.images.push_back(imageName);
		// The category goes by the name without the image base, so a picture set by a script falls
		// under the list that names it, and under neutral when none does.
		this->categories.push_back(names.positive.contains(name) ? POSITIVE : (names.negative.contains(name) ? NEGATIVE : NEUTRAL));
		return (int)names.images.size() - 1;
	}

	void Match3Board::swap(const Cell& a, const Cell& b)
	{
		int kind = this->getKind(a);
		this->setKind(a.column, a.row, this->getKind(b));
		this->setKind(b.column, b.row, kind);
	}

	// An undrawn cell (-1) equals nothing, so it neither makes nor extends a line.
	bool Match3Board::same(int column, int row, int otherColumn, int otherRow) const
	{
		int kind = this->getKind(column, row);
		return (kind >= 0 && kind == this->getKind(otherColumn, otherRow));
	}

	void Match3Board::addRuns(bool alongRows, std::vector<Group>& groups) const
	{
		int along = (alongRows ? this->columns : this->rows);
		int across = (alongRows ? this->rows : this->columns);
		for (int o = 0; o < across; ++o)
		{
			Group run;
			for (int i = 0; i < along; ++i)
			{
				Cell cell = (alongRows ? Cell{ i, o } : Cell{ o, i });
				// A change of kind starts a new run at this cell. A run is pushed when it reaches
				// three and is then overwritten in place as it grows, so a a a a gives one group
				// of four.
				if (!run.empty() && !this->same(run.back().column, run.back().row, cell.column, cell.row))
				{
					run.clear();
				}
				run.push_back(cell);
				if (run.size() == 3)
				{
					groups.push_back(run);
				}
				else if (run.size() > 3)
				{
					groups.back() = run;
				}
			}
		}
	}

	std::vector<Match3Board::Group> Match3Board::findMatches(bool stopAtFirst) const
	{
		std::vector<Group> groups;
		this->addRuns(true, groups);
		// Without stopAtFirst, a cell on both a row line and a column line is in two groups.
		if (!(stopAtFirst && !groups.empty()))
		{
			this->addRuns(false, groups);
		}
		return groups;
	}

	bool Match3Board::hasMatches() const
	{
		// As findMatches, without building the groups: fills test this after every draw.
		for (int c = 0; c < this->columns; ++c)
		{
			for (int r = 0; r < this->rows; ++r)
			{
				if ((c + 2 < this->columns && this->same(c, r, c + 1, r) && this->same(c, r, c + 2, r)) ||
					(r + 2 < this->rows && this->same(c, r, c, r + 1) && this->same(c, r, c, r + 2)))
				{
					return true;
				}
			}
		}
		return false;
	}

	int Match3Board::countMoves(bool alongRows) const
	{
		int along = (alongRows ? this->columns : this->rows);
		int across = (alongRows ? this->rows : this->columns);
		auto at = [&](int i, int o) { return (alongRows ? this->getKind(i, o) : this->getKind(o, i)); };
		int count = 0;
		for (int o = 0; o < across; ++o)
		{
			for (int i = 0; i < along - 1; ++i)
			{
				int e = at(i, o);
				if (e < 0 || this->categories[e] == NEGATIVE)
				{
					continue;
				}
				// Two equal cells at i and i + 1: a third one at i + 3, or beside i + 2 in either
				// neighbouring line, can be swapped into i + 2; the same holds at the other end.
				// For the row a a b a, i = 0 counts one.
				if (e == at(i + 1, o))
				{
					if (i < along - 2)
					{
						count += (i < along - 3 && at(i + 3, o) == e) + (o > 0 && at(i + 2, o - 1) == e) + (o < across - 1 && at(i + 2, o + 1) == e);
					}
					if (i > 0)
					{
						count += (i > 1 && at(i - 2, o) == e) + (o > 0 && at(i - 1, o - 1) == e) + (o < across - 1 && at(i - 1, o + 1) == e);
					}
				}
				// The gap pattern e ? e: the same kind beside the gap in a neighbouring line can
				// be swapped in.
				if (i < along - 2 && e == at(i + 2, o))
				{
					count += (o > 0 && at(i + 1, o - 1) == e) + (o < across - 1 && at(i + 1, o + 1) == e);
				}
			}
		}
		return count;
	}

	int Match3Board::countRowMoves() const
	{
		return this->countMoves(true);
	}

	int Match3Board::countColumnMoves() const
	{
		return this->countMoves(false);
	}

	bool Match3Board::hasMove() const
	{
		return (this->countRowMoves() > 0 || this->countColumnMoves() > 0);
	}

	bool Match3Board::canHoldMove() const
	{
		// Without two kinds every board of three in a line has a line; without a kind that is
		// not negative no move counts; and a swap needs room for a line of three after it.
		int longer = std::max(this->columns, this->rows);
		int shorter = std::min(this->columns, this->rows);
		return (this->drawnKinds >= 2 && this->drawnPlayable && (longer >= 4 || (longer >= 3 && shorter >= 2)));
	}

	int Match3Board::draw(const Generator& random) const
	{
		// Only the low 15 bits are kept, so any int, negative too, gives 0 to 32767. It is then
		// scaled to an index: with 3 draws and the value 20000, 60000 / 32768 gives 1.
		int value = random() & 0x7FFF;
		return this->draws[(size_t)((int64_t)this->draws.size() * value / 32768)];
	}

	void Match3Board::drawAll(const Generator& random)
	{
		for (int& cell : this->cells)
		{
			cell = this->draw(random);
		}
	}

	Match3Board::Filling Match3Board::fill(const Generator& random)
	{
		Filling result;
		if (this->draws.empty() || this->cells.empty())
		{
			return result;
		}
		this->drawAll(random);
		if (this->canHoldMove())
		{
			// Up to maxRerolls + 1 checks with a redraw between them. The last failed board goes
			// to the second loop untouched and is checked there first.
			for (int tries = 0; tries <= maxRerolls; ++tries)
			{
				if (!this->hasMatches() && this->hasMove())
				{
					result.lineFree = true;
					result.move = true;
					return result;
				}
				if (tries < maxRerolls)
				{
					this->drawAll(random);
					++result.rerolls;
				}
			}
		}
		// The looser goal of no line alone; with the first loop, rerolls stays at most 2 *
		// maxRerolls.
		for (int tries = 0; tries <= maxRerolls; ++tries)
		{
			if (!this->hasMatches())
			{
				result.lineFree = true;
				result.move = this->hasMove();
				return result;
			}
			if (tries < maxRerolls)
			{
				this->drawAll(random);
				++result.rerolls;
			}
		}
		result.move = this->hasMove();
		return result;
	}

	Match3Board::Resolution Match3Board::resolve(int enemyHealth, float playerRemaining, int positiveEffect, int negativeEffect) const
	{
		Resolution result;
		result.groups = this->findMatches(false);
		result.enemyHealth = enemyHealth;
		result.playerRemaining = playerRemaining;
		for (const Group& group : result.groups)
		{
			// A line of 3 counts once and a line of 5 three times. With enemyHealth 1000 and
			// positiveEffect 400, a line of 4 leaves 200, and a further line of 3 clamps it to 0.
			int times = (int)group.size() - 2;
			switch (this->categories[this->getKind(group.front())])
			{
			case POSITIVE:
			{
				int value = result.enemyHealth - times * positiveEffect;
				result.enemyHealth = (value > 0 ? value : 0);
				break;
			}
			case NEGATIVE:
			{
				float value = result.playerRemaining - (float)(times * negativeEffect);
				result.playerRemaining = (value > 0.0f ? value : 0.0f);
				break;
			}
			case NEUTRAL:
				break;
			}
			for (const Cell& cell : group)
			{
				// A cell on both a row line and a column line is listed once, but the effects of
				// both lines have already been applied.
				if (std::find(result.cells.begin(), result.cells.end(), cell) == result.cells.end())
				{
					result.cells.push_back(cell);
					result.categories[this->categories[this->getKind(cell)]] = true;
				}
			}
		}
		return result;
	}

	Match3Board::Collapse Match3Board::collapse(const std::vector<Cell>& removed, const Generator& random)
	{
		Collapse result;
		std::vector<bool> gone(this->cells.size(), false);
		for (const Cell& cell : removed)
		{
			if (cell.column >= 0 && cell.column < this->columns && cell.row >= 0 && cell.row < this->rows)
			{
				gone[cell.column * this->rows + cell.row] = true;
			}
		}
		std::vector<Cell> fresh;
		for (int c = 0; c < this->columns; ++c)
		{
			// The rows that stay, in order, end up at the bottom.
			std::vector<int> kept;
			for (int r = 0; r < this->rows; ++r)
			{
				if (!gone[c * this->rows + r])
				{
					kept.push_back(r);
				}
			}
			int count = this->rows - (int)kept.size();
			std::vector<int> sources(this->rows, -1);
			std::vector<int> kinds(this->rows, -1);
			for (size_t k = 0; k < kept.size(); ++k)
			{
				// The kept rows go, in order, to the bottom of the column. With 5 rows and rows 1
				// and 3 removed, kept is {0, 2, 4}, count is 2 and sources is {-1, -1, 0, 2, 4}.
				sources[count + k] = kept[k];
				kinds[count + k] = this->getKind(c, kept[k]);
			}
			for (int r = 0; r < this->rows; ++r)
			{
				this->setKind(c, r, kinds[r]);
			}
			for (int r = 0; r < count; ++r)
			{
				if (!this->draws.empty())
				{
					this->setKind(c, r, this->draw(random));
				}
				fresh.push_back(Cell{ c, r });
			}
			result.sources.push_back(sources);
			result.newCells.push_back(count);
		}
		result.move = this->hasMove();
		// Only the new cells are drawn again. The goal is a move, so a refill may still hold
		// lines, which the caller resolves in turn.
		if (!fresh.empty() && !this->draws.empty() && this->canHoldMove())
		{
			while (!result.move && result.rerolls < maxRerolls)
			{
				for (const Cell& cell : fresh)
				{
					this->setKind(cell.column, cell.row, this->draw(random));
				}
				++result.rerolls;
				result.move = this->hasMove();
			}
		}
		return result;
	}
}
