#pragma once
// The base of systems, spaces and emitters: a name and the visible and enabled flags.

#include <quarn/qarray.h>
#include <quarn/qstr.h>

#include "tovanparticle/PropertyDescription.h"

namespace tovanparticle
{
	class ActiveObject
	{
	public:
		// An empty name becomes the class word followed by a counter ("Space1").
		ActiveObject(const qstr& name, const qstr& nameWord = "ActiveObject");
		ActiveObject(const ActiveObject& other) = default;
		virtual ~ActiveObject() = default;

		virtual qarray<PropertyDescription> getPropertyDescriptions() const;

		// "name", "visible" and "enabled"; any other name is warned about and refused.
		bool setProperty(const qstr& name, const qstr& value);

		qstr getName() const { return this->name; }
		void setName(const qstr& value) { this->name = value; }
		bool isVisible() const { return this->visible; }
		void setVisible(bool value) { this->visible = value; }
		bool isEnabled() const { return this->enabled; }
		void setEnabled(bool value) { this->enabled = value; }

	protected:
		qstr name;
		bool visible;
		bool enabled;
	};
}
