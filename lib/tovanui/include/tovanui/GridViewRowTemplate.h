#pragma once
// The row template of a grid view: an invisible, disabled row that stays a direct child of
// the grid, is neither laid out nor counted, and is never updated.

#include "tovanui/GridViewRow.h"

namespace tovanui
{
	class GridViewRowTemplate : public GridViewRow
	{
	public:
		GridViewRowTemplate(const qstr& name);
		// Again an invisible, disabled template.
		GridViewRowTemplate(const GridViewRowTemplate& other);
		~GridViewRowTemplate() override;

		static Object* createInstance(const qstr& name);

		GridViewRowTemplate* clone() override;
		qstr getClassName() const override;
		// Becomes its grid's template when attached under a grid view.
		void notifyEvent(const qstr& type, EventArgs* args) override;
		// Nothing: neither the template nor its children run.
		void update(float timeDelta) override;
	};
}
