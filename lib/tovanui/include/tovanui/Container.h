#pragma once
// An invisible parent that groups children and knows the scroll area and scroll bars
// attached to it; the base of the selection containers.

#include "tovanui/Object.h"

namespace tovanui
{
	class ScrollArea;
	class ScrollBarH;
	class ScrollBarV;

	class Container : public Object
	{
	public:
		Container(const qstr& name);
		// A copy keeps the debug colour and knows no scroll area or bars.
		Container(const Container& other);
		~Container() override;

		static Object* createInstance(const qstr& name);

		Container* clone() override;
		qstr getClassName() const override;

		// Filled in and cleared by the scroll area and bars as they attach and detach; not owned.
		ScrollArea* getScrollArea() const { return this->scrollArea; }
		void setScrollArea(ScrollArea* value) { this->scrollArea = value; }
		ScrollBarH* getScrollBarH() const { return this->scrollBarH; }
		void setScrollBarH(ScrollBarH* value) { this->scrollBarH = value; }
		ScrollBarV* getScrollBarV() const { return this->scrollBarV; }
		void setScrollBarV(ScrollBarV* value) { this->scrollBarV = value; }

	protected:
		ScrollArea* scrollArea;
		ScrollBarH* scrollBarH;
		ScrollBarV* scrollBarV;
	};
}
