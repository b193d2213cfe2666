/*
 * Ties one cell's image button to its scene. A press and each new picture reach the scene together
 * with the cell's column and row, and the element's destruction clears it from the scene's list.
 */
#include "match3/Match3Element.h"

#include <tovanui/MemberCallbackEvent.h>

#include "match3/Match3Scene.h"

namespace kelmplayer
{
	Match3Element::Match3Element(const qstr& name, Match3Scene* scene, int column, int row) :
		tovanui::ImageButton(name), scene(scene), column(column), row(row)
	{
		this->registerEvent("MouseDown", new tovanui::MemberCallbackEvent<Match3Element>(this, &Match3Element::onPressed));
	}

	// The copy keeps no scene, so its destructor, its setImage and its presses reach no scene.
	Match3Element::Match3Element(const Match3Element& other) : tovanui::ImageButton(other), scene(nullptr), column(-1), row(-1)
	{
		this->unregisterEvent("MouseDown");
	}

	Match3Element::~Match3Element()
	{
		if (this->scene != nullptr)
		{
			this->scene->forgetElement(this);
		}
	}

	Match3Element* Match3Element::clone()
	{
		return new Match3Element(*this);
	}

	qstr Match3Element::getClassName() const
	{
		return "kelm.Match3Element";
	}

	void Match3Element::setImage(tovanui::Image* image)
	{
		tovanui::ImageButton::setImage(image);
		if (this->scene != nullptr)
		{
			this->scene->readKind(this);
		}
	}

	void Match3Element::onPressed(tovanui::EventArgs*)
	{
		if (this->scene != nullptr)
		{
			this->scene->pressElement(this);
		}
	}
}
