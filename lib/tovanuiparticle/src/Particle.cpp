/*
 * Runs a system it owns itself. update sets the system's enabled state from the object and its
 * parent, then steps it. draw sets its visibility and draws each space at the centre of the draw
 * rect in the draw colour, then resets the blend mode.
 */
#include "tovanuiparticle/Particle.h"

#include <tovan/RenderSystem.h>
#include <tovan/tovanMain.h>
#include <tovanparticle/Space.h>
#include <tovanparticle/System.h>

namespace tovanuiparticle
{
	tovanui::Object* Particle::createInstance(const qstr& name)
	{
		return new Particle(name);
	}

	Particle* Particle::clone()
	{
		return new Particle(*this);
	}

	qstr Particle::getClassName() const
	{
		return "tovanuiparticle.Particle";
	}

	void Particle::update(float timeDelta)
	{
		if (this->system != nullptr)
		{
			// Set again every frame before stepping, so a change in the parent takes effect
			// without an event.
			this->system->setEnabled(this->enabled && (this->parent == nullptr || this->parent->isDerivedEnabled()));
			this->system->update(timeDelta);
		}
		Base::update(timeDelta);
	}

	void Particle::draw()
	{
		if (this->system == nullptr)
		{
			return;
		}
		tovan::Color color = this->getDrawColor();
		// Visibility is set from the object's own colour alpha, but drawing also needs the draw
		// colour's alpha above 0.
		this->system->setVisible(this->visible && this->color.a != 0 && (this->parent == nullptr || this->parent->isDerivedVisible()));
		if (this->system->isVisible() && color.a > 0)
		{
			const vekta::Vector2 center = this->_getDrawCenter();
			for (tovanparticle::Space* space : this->system->getSpaces())
			{
				space->draw(color, center);
			}
			// The default blend mode is restored after all spaces, since drawing them may leave
			// another one set.
			tovan::renderSystem->setTextureBlendMode(tovan::BlendMode::DEFAULT);
		}
	}
}
