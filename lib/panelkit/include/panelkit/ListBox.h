#pragma once
// A plain list of text rows built at run time from standard widgets: a scroll area, a thin
// vertical scroll bar, and one image button per row with a label and an optional icon. Rows
// are striped with colour-named images of the dataset, the selected row is highlighted, a
// click selects a row ("Select") and a click on the selected row reports "DoubleClick". Rows
// outside the view are not drawn.

#include <quarn/qarray.h>
#include <quarn/qstr.h>
#include <tovanui/Container.h>

namespace tovanui
{
	class EventArgs;
	class Image;
	class ImageBox;
	class ImageButton;
	class Label;
	class ScrollArea;
	class ScrollBarV;
}

namespace panelkit
{
	class ListBox : public tovanui::Container
	{
	public:
		ListBox(const qstr& name);
		// Deletes the parts it made when no dataset owns them.
		~ListBox() override;

		qstr getClassName() const override;
		// Shows exactly the rows that reach into the view.
		void draw() override;

		// A row at the index (0 to the count; another raises the container index error before
		// anything is made). The first row fixes the row height from the font and makes the
		// scroll area and bar.
		void insertItem(const qstr& text, int index);
		// Gives the row an icon, replaces it, or removes it for null.
		void setItemImage(int index, tovanui::Image* image);
		// -1 clears the selection; another index is checked.
		void setSelectedIndex(int index);
		void setItemText(int index, const qstr& text);
		// Destroys every row, in a dataset or not; the scroll area and bar stay.
		void clearItems();
		qstr getItem(int index);
		qarray<qstr> getItems();

		int getSelectedIndex() const { return this->selectedIndex; }
		int getItemCount() const { return (int)this->items.size(); }
		tovanui::ScrollArea* getScrollArea() const { return this->scrollArea; }
		tovanui::ScrollBarV* getScrollBar() const { return this->scrollBarV; }
		float getItemHeight() const { return this->itemHeight; }
		qstr getFontName() const { return this->fontName; }
		// Set before the first row: it fixes the row height.
		void setFontName(const qstr& value) { this->fontName = value; }
		// The row button of the index (checked).
		tovanui::ImageButton* getRow(int index);

		static tovanui::Object* createInstance(const qstr& name);

	protected:
		// The scroll area and the bar are the container's own (scrollArea, scrollBarV): they
		// record themselves there as they attach.
		struct Item
		{
			tovanui::ImageBox* icon;
			tovanui::ImageButton* row;
			tovanui::Label* label;
		};

		float itemHeight;
		int selectedIndex;
		qstr fontName;
		qarray<Item> items;
		bool missingImagesLogged;

		// Stripes and stacks the rows from the index on (the ones before are in place), the
		// selected one highlighted, and fits the scroll area.
		void _updateItems(int from = 0);
		// Raises for an index outside the rows.
		void _checkIndex(int index);
		// The first row's set-up: the row height, the scroll area and the scroll bar.
		void _createScrollParts();
		// The row height the font gives; a missing font falls back to the default with a log line.
		float _rowHeightFromFont();
		// The dataset's image of that name; null, logged once, when it has none.
		tovanui::Image* _findImage(const qstr& name);
		// A row was clicked: "DoubleClick" on the selected row, else "Select" and selection.
		void _onRowClick(tovanui::EventArgs* args);
	};
}
