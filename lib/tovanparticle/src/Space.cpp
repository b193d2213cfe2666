/*
 * Holds a group of particles with the emitters that make them and the affectors that move them.
 * The space owns and deletes its emitters and particles. update runs either one step or a number
 * of fixed steps, and the first step first runs the pre-update. Each step moves the living
 * particles, lets the emitters add new ones, and deletes the dead run at the front. Particle
 * counts and pre-update work are kept per space, per system and for the whole process, so emitters
 * can be held to the budgets System declares.
 */
#include "tovanparticle/Space.h"

#include <cmath>

#include <quarn/finiteFloat.h>
#include <quarn/qlog.h>
#include <tovan/tovanUtil.h>

#include "tovanparticle/Affector.h"
#include "tovanparticle/Emitter.h"
#include "tovanparticle/Particle.h"
#include "tovanparticle/System.h"
#include "tovanparticle/tovanparticleMain.h"

namespace tovanparticle
{
	// The step of the pre-update: half of what pre_update asks for is simulated, as games
	// were tuned with it.
	static const float preUpdateStep = 0.05f;

	// The particle count of every space together; _countParticles keeps it in step with each
	// system's count.
	int Space::processParticleCount = 0;

	Space::Space(const qstr& name) :
		SpaceObject(name, "Space"), currentParticle(nullptr), preUpdate(0.0f), fixedTimeStep(0.0f), up(0.0f, 1.0f, 0.0f),
		system(nullptr), particleCount(0), preUpdated(false), timeAccumulator(0.0f), stepsCapWarned(false), preUpdating(false),
		preUpdateWork(0), processBudgetWarned(false)
	{
	}

	// Only settings are copied; affectors, emitters and particles are not, and the copy is not in
	// a system. preUpdated is copied, so the copy of a space that has run its pre-update does not
	// run one.
	Space::Space(const Space& other) :
		SpaceObject(other), AffectorContainer(), currentParticle(nullptr), preUpdate(other.preUpdate),
		fixedTimeStep(other.fixedTimeStep), up(other.up), system(nullptr), particleCount(0), preUpdated(other.preUpdated),
		timeAccumulator(0.0f), stepsCapWarned(false), preUpdating(false), preUpdateWork(0), processBudgetWarned(false)
	{
	}

	Space::~Space()
	{
		// Emitters go first; they only list particles, which are deleted below after the counts
		// are lowered.
		for (Emitter* emitter : this->emitters)
		{
			delete emitter;
		}
		this->_countParticles(-(int)this->particles.size());
		for (Particle* particle : this->particles)
		{
			delete particle;
		}
		this->_refundPreUpdate();
	}

	qstr Space::_owner() const
	{
		if (this->system == nullptr)
		{
			return "Space '" + this->name + "'";
		}
		return "Particle system '" + (this->system->getFilename() != "" ? this->system->getFilename() : this->system->getName()) + "'";
	}

	void Space::_countParticles(int delta)
	{
		processParticleCount += delta;
		if (this->system != nullptr)
		{
			this->system->_addParticleCount(delta);
		}
	}

	// Returns wanted, cut to what both budgets leave. For example, with a budget of 100000 and
	// 99990 held, 25 wanted gives 10. Each budget warns once per system, or once per space outside
	// a system.
	int Space::_particleRoom(int wanted)
	{
		int room = wanted;
		if (this->system != nullptr)
		{
			int left = std::max(0, System::particleBudget - this->system->getParticleCount());
			if (left < room)
			{
				room = left;
				if (this->system->_firstWarning(System::SystemParticles))
				{
					qlog::warnf(logTag, "%s holds %d particles, its budget; emission waits until some die!", this->_owner().c_str(),
						System::particleBudget);
				}
			}
		}
		int left = std::max(0, System::processParticleBudget - processParticleCount);
		if (left < room)
		{
			room = left;
			bool first = (this->system != nullptr ? this->system->_firstWarning(System::ProcessParticles) : !this->processBudgetWarned);
			this->processBudgetWarned = true;
			if (first)
			{
				qlog::warnf(logTag, "%s waits to emit: all particle systems together hold %d particles, their budget!",
					this->_owner().c_str(), System::processParticleBudget);
			}
		}
		return room;
	}

	void Space::_refundPreUpdate()
	{
		if (this->system != nullptr)
		{
			// The system's total loses this space's share, so only spaces that still exist count
			// against its budget.
			this->system->_addPreUpdateWork(-this->preUpdateWork);
		}
		this->preUpdateWork = 0;
	}

	bool Space::_preUpdateRoom()
	{
		// In a system, the spent work is the system's total over all its spaces.
		long long spent = (this->system != nullptr ? this->system->getPreUpdateWork() : this->preUpdateWork);
		if (spent < System::preUpdateWorkBudget)
		{
			return true;
		}
		if (this->system == nullptr || this->system->_firstWarning(System::PreUpdateWork))
		{
			qlog::warnf(logTag, "%s: the pre-update of space '%s' stops at the budget of %lld particle steps!", this->_owner().c_str(),
				this->name.c_str(), System::preUpdateWorkBudget);
		}
		return false;
	}

	qarray<PropertyDescription> Space::getPropertyDescriptions() const
	{
		static qarray<PropertyDescription> descriptions;
		if (descriptions.size() == 0)
		{
			descriptions = SpaceObject::getPropertyDescriptions();
			descriptions << PropertyDescription("pre_update", PropertyDescription::FLOAT);
			descriptions << PropertyDescription("fixed_time_step", PropertyDescription::FLOAT);
			descriptions << PropertyDescription("up", PropertyDescription::VECTOR3);
		}
		return descriptions;
	}

	bool Space::setProperty(const qstr& name, const qstr& value)
	{
		if (name == "pre_update")
		{
			this->preUpdate = quarn::finiteFloat(value);
		}
		else if (name == "fixed_time_step")
		{
			this->fixedTimeStep = quarn::finiteFloat(value);
		}
		else if (name == "up")
		{
			this->up = tovan::strToVector3(value);
		}
		else
		{
			return SpaceObject::setProperty(name, value);
		}
		return true;
	}

	void Space::update(float timeDelta)
	{
		if (!this->enabled)
		{
			return;
		}
		if (this->fixedTimeStep <= 0.0f)
		{
			this->_update(timeDelta);
			return;
		}
		// For example, step 0.02 and delta 0.05 give 2.5 steps: two steps run and 0.01 is carried
		// to the next update.
		this->timeAccumulator += timeDelta;
		float steps = this->timeAccumulator / this->fixedTimeStep;
		int count = 0;
		// A NaN accumulator fails this test too and is reset to 0 below.
		if (steps < (float)(maxStepsPerUpdate + 1))
		{
			count = (int)steps;
			this->timeAccumulator -= (float)count * this->fixedTimeStep;
		}
		else
		{
			// Too small a step for the time (or a broken time): run the cap, drop the rest.
			if (!this->stepsCapWarned)
			{
				qlog::warnf(logTag, "Space '%s' needs more than %d steps in one update; the rest of the time is dropped!",
					this->name.c_str(), maxStepsPerUpdate);
				this->stepsCapWarned = true;
			}
			count = maxStepsPerUpdate;
			this->timeAccumulator = (std::isfinite(this->timeAccumulator) ? std::fmod(this->timeAccumulator, this->fixedTimeStep) : 0.0f);
		}
		for (int i = 0; i < count; ++i)
		{
			this->_update(this->fixedTimeStep);
		}
	}

	void Space::_preUpdate()
	{
		// It is marked first because the steps below go through update and _update, which would
		// otherwise start the pre-update again.
		this->preUpdated = true;
		if (!(this->preUpdate > 0.0f))
		{
			return;
		}
		float steps = this->preUpdate * 10.0f;
		bool capped = !(steps < (float)(maxPreUpdateSteps + 1));
		int count = (capped ? maxPreUpdateSteps : (int)steps);
		if (capped)
		{
			qlog::warnf(logTag, "Space '%s': pre_update %f is cut to %d steps!", this->name.c_str(), this->preUpdate, maxPreUpdateSteps);
		}
		this->preUpdating = true;
		bool room = true;
		// room records why the loop ended, so the remainder step is skipped when the budget ran
		// out.
		for (int i = 0; i < count && (room = this->_preUpdateRoom()); ++i)
		{
			this->update(preUpdateStep);
		}
		if (room && !capped && this->preUpdate != (float)count)
		{
			float rest = std::fmod(this->preUpdate, preUpdateStep);
			if (rest > 0.0f && this->_preUpdateRoom())
			{
				this->update(rest);
			}
		}
		this->preUpdating = false;
	}

	void Space::_affect(Particle* particle, float timeDelta)
	{
		// Affectors add their pull into movement, and the particle's own direction is added for
		// the same time.
		this->movement.set(0.0f, 0.0f, 0.0f);
		for (Affector* affector : this->affectors)
		{
			affector->update(particle, timeDelta, this->movement);
		}
		particle->position += this->movement + particle->direction * timeDelta;
	}

	void Space::_update(float timeDelta)
	{
		if (!this->preUpdated)
		{
			this->_preUpdate();
		}
		// Once a step, not once a particle: every particle of this step, new ones included, is
		// affected from within it.
		for (Affector* affector : this->affectors)
		{
			affector->setSpace(this);
		}
		this->particleCount = 0;
		// Every listed particle ages, but only living ones move and count; new particles add
		// themselves to particleCount as they are made.
		for (Particle* particle : this->particles)
		{
			particle->timer += timeDelta;
			if (particle->isAlive())
			{
				this->_affect(particle, timeDelta);
				++this->particleCount;
			}
		}
		for (Emitter* emitter : this->emitters)
		{
			emitter->update(timeDelta);
		}
		// Only the dead run at the front leaves: a dead particle behind a living one waits.
		// Particles born dead in this step are still listed by their emitters: those go first.
		if (this->particles.size() > 0 && !this->particles.front()->isAlive())
		{
			for (Emitter* emitter : this->emitters)
			{
				emitter->_dropDeadParticles();
			}
		}
		// Deleted particles are taken off the space, system and process counts together.
		int deleted = 0;
		while (this->particles.size() > 0 && !this->particles.front()->isAlive())
		{
			delete this->particles.front();
			this->particles.pop_front();
			++deleted;
		}
		this->_countParticles(-deleted);
		if (this->preUpdating)
		{
			// For example, 2 emitters, 100 particles and 3 affectors count 1 + 2 + 100 × 4 = 403
			// steps of work.
			long long work = 1 + (long long)this->emitters.size() + (long long)this->particles.size() * (1 + (long long)this->affectors.size());
			this->preUpdateWork += work;
			if (this->system != nullptr)
			{
				this->system->_addPreUpdateWork(work);
			}
		}
	}

	void Space::_addNewParticle(float timeDelta)
	{
		// The emitter set currentParticle just before this call, and the new particle is moved at
		// once by its share of the step.
		this->particles.push_back(this->currentParticle);
		this->_countParticles(1);
		++this->particleCount;
		this->_affect(this->currentParticle, timeDelta);
	}

	void Space::reset()
	{
		this->_countParticles(-(int)this->particles.size());
		this->_refundPreUpdate();
		for (Particle* particle : this->particles)
		{
			delete particle;
		}
		this->particles.clear();
		this->particleCount = 0;
		// With preUpdated cleared, the next step runs the pre-update again.
		this->preUpdated = false;
		for (Emitter* emitter : this->emitters)
		{
			emitter->reset();
		}
	}

	void Space::draw(tovan::Color color, vekta::Vector2 offset)
	{
		if (!this->visible || color.a == 0)
		{
			return;
		}
		// For full white, emitters take the untinted path and skip the color multiply.
		bool white = (color == tovan::Color(255, 255, 255, 255));
		for (Emitter* emitter : this->emitters)
		{
			if (white)
			{
				emitter->draw(offset);
			}
			else
			{
				emitter->draw(color, offset);
			}
		}
	}

	// A duplicate is refused. Emitters need a space before they update, because they ask it for
	// room and hand it their particles.
	bool Space::addEmitter(Emitter* emitter)
	{
		if (this->emitters.contains(emitter))
		{
			return false;
		}
		this->emitters << emitter;
		emitter->_setSpace(this);
		return true;
	}
}
