#pragma once
// A selection container of rows stacked in its scroll area, each row holding cells placed
// left to right. Rows and cells place themselves when a dataset attaches them; a row template
// placed under the grid stays hidden and uncounted. The selection changes only through
// "selected_index".

#include <quarn/qarray.h>
#include <tovan/Color.h>

#include "tovanui/SelectionContainer.h"

namespace tovanui
{
	class GridViewRow;
	class GridViewRowTemplate;

	class GridView : public SelectionContainer
	{
	public:
		GridView(const qstr& name);
		// The selection container's copy, the colours and the spacings; no template or rows.
		GridView(const GridView& other);
		~GridView() override;

		static Object* createInstance(const qstr& name);

		GridView* clone() override;
		qstr getClassName() const override;
		qarray<PropertyDescription> getPropertyDescriptions() const override;
		// "even_color", "odd_color" (kept, not drawn), "spacing_width", "spacing_height".
		qstr getProperty(const qstr& name) override;
		bool setProperty(const qstr& name, const qstr& value) override;

		int getItemCount() override;
		void _updateItems() override;
		void _updateItem(int index) override;

		const qarray<GridViewRow*>& getRows() const { return this->rows; }
		GridViewRowTemplate* getRowTemplate() const { return this->rowTemplate; }
		float getSpacingWidth() const { return this->spacingWidth; }
		float getSpacingHeight() const { return this->spacingHeight; }

		// Called by a row joining the grid: moved into the scroll area, appended and placed.
		void _adoptRow(GridViewRow* row);
		// Called by a row leaving the grid: dropped, the rest refitted.
		void _dropRow(GridViewRow* row);
		// Set and cleared by the template as it joins and leaves.
		void _setRowTemplate(GridViewRowTemplate* value) { this->rowTemplate = value; }

	protected:
		tovan::Color evenColor;
		tovan::Color oddColor;
		float spacingWidth;
		float spacingHeight;
		GridViewRowTemplate* rowTemplate;
		qarray<GridViewRow*> rows;

		// Refits the scroll area to the rows.
		void _fitRows();
		// Stores a changed spacing and lays the rows out again.
		void _changeSpacing(float& field, float value);
	};
}
