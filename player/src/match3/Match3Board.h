#pragma once
// The match-3 board without pictures: a kind per cell, the lines and possible moves on it,
// and the resolving, collapsing and filling steps of a game, drawn from an injected
// generator of 0 to 32767 so that a seed gives the same game everywhere.
//
// A kind stands for one picture name: cells are equal when their pictures' names are. The
// kind's own name is the picture name with every occurrence of the image base removed, and
// it decides the kind's category. Pictures set from outside the draw (by a game script)
// become kinds of their own when first met.

#include <functional>
#include <memory>
#include <vector>

#include <quarn/qarray.h>
#include <quarn/qstr.h>

namespace kelmplayer
{
	class Match3Board
	{
	public:
		// Positive lines hurt the opponent, negative ones cost the player time, neutral ones only clear.
		enum Category
		{
			POSITIVE = 0,
			NEUTRAL = 1,
			NEGATIVE = 2
		};

		// The next number, 0 to 32767 (others are folded into that range).
		typedef std::function<int()> Generator;

		struct Cell
		{
			int column;
			int row;
			bool operator==(const Cell& other) const { return (this->column == other.column && this->row == other.row); }
		};
		typedef std::vector<Cell> Group;

		// Draws a fill or refill makes at most, each way, before it settles for less.
		static constexpr int maxRerolls = 1000;

		struct Filling
		{
			// The board holds no line, and (when asked for) offers a move.
			bool lineFree = false;
			bool move = false;
			// Whole-board draws after the first.
			int rerolls = 0;
		};

		struct Resolution
		{
			std::vector<Group> groups;
			// The cells of all groups, each once, in the order met.
			std::vector<Cell> cells;
			// Which categories those cells hold, by their own kinds.
			bool categories[3] = { false, false, false };
			int enemyHealth = 0;
			float playerRemaining = 0.0f;
		};

		struct Collapse
		{
			// Per column, per row: the row whose content now sits there, or -1 for a new cell.
			std::vector<std::vector<int>> sources;
			// Per column: the new cells, rows 0 to n - 1.
			std::vector<int> newCells;
			bool move = false;
			int rerolls = 0;
		};

		// The drawn pictures are the image base followed by each listed name: a name in two
		// lists is one kind, and it is drawn as often as it is listed. A size below 1 gives an
		// empty board.
		Match3Board(int columns, int rows, const qarray<qstr>& positive, const qarray<qstr>& neutral, const qarray<qstr>& negative,
			const qstr& imageBase = qstr());

		int getColumns() const { return this->columns; }
		int getRows() const { return this->rows; }
		int getKindCount() const { return (int)this->categories.size(); }
		// The picture name without the image base.
		const qstr& getKindName(int kind) const { return this->names->kinds[kind]; }
		const qstr& getImageName(int kind) const { return this->names->images[kind]; }
		// Positive when the kind's name is listed positive, else negative when listed negative,
		// else neutral.
		Category getCategory(int kind) const { return this->categories[kind]; }
		// The kind of a picture name, made (not drawn) when new.
		int kindOfImage(const qstr& imageName);
		// -1 before the first fill.
		int getKind(int column, int row) const { return this->cells[column * this->rows + row]; }
		int getKind(const Cell& cell) const { return this->getKind(cell.column, cell.row); }
		void setKind(int column, int row, int kind) { this->cells[column * this->rows + row] = kind; }
		void swap(const Cell& a, const Cell& b);

		// Every maximal run of three or more equal kinds: rows left to right, then columns top
		// to bottom; with stopAtFirst the row runs alone when there are any.
		std::vector<Group> findMatches(bool stopAtFirst) const;
		bool hasMatches() const;
		// Swaps that would make a line of a kind that is not negative, counted by pattern.
		int countRowMoves() const;
		int countColumnMoves() const;
		bool hasMove() const;
		// Whether any board of this size and these kinds can be without lines and offer a move.
		bool canHoldMove() const;

		// Draws every cell, column by column, again and again until there is no line and a
		// move (only when the board can hold one), at most maxRerolls times; then until there
		// is no line, as often; then it keeps what it has. Nothing without kinds.
		Filling fill(const Generator& random);
		// The effects of the lines on the board: each positive line takes (size - 2) x
		// positiveEffect from the opponent, each negative one as much time from the player,
		// both stopping at 0.
		Resolution resolve(int enemyHealth, float playerRemaining, int positiveEffect, int negativeEffect) const;
		// Lets the removed cells rise to the top of their columns while the rest falls in
		// order, draws the new ones, and draws them again until the board offers a move (when
		// it can hold one), at most maxRerolls times.
		Collapse collapse(const std::vector<Cell>& removed, const Generator& random);

	private:
		int columns;
		int rows;
		std::vector<int> cells;
		// The texts behind the kinds, shared by copies of a board (a move search copies it
		// often) until one of them meets a new picture.
		struct Names
		{
			qstr imageBase;
			qarray<qstr> positive;
			qarray<qstr> negative;
			qarray<qstr> kinds;
			qarray<qstr> images;
		};
		std::shared_ptr<Names> names;
		std::vector<Category> categories;
		// The kinds to draw from, one entry per listing.
		std::vector<int> draws;
		int drawnKinds = 0;
		// A drawn kind is not negative.
		bool drawnPlayable = false;

		int draw(const Generator& random) const;
		void drawAll(const Generator& random);
		bool same(int column, int row, int otherColumn, int otherRow) const;
		// The move count along rows, or along columns with the axes exchanged.
		int countMoves(bool alongRows) const;
		void addRuns(bool alongRows, std::vector<Group>& groups) const;
	};
}
