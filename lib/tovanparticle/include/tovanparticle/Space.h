#pragma once
// One simulation: its emitters, the particles they made (oldest first) and the affectors
// that act on those particles. Stepped with the frame's time or in fixed steps.

#include <quarn/qdeque.h>
#include <tovan/Color.h>
#include <vekta/Vector2.h>

#include "tovanparticle/AffectorContainer.h"
#include "tovanparticle/SpaceObject.h"

namespace tovanparticle
{
	class Emitter;
	class Particle;
	class System;

	class Space : public SpaceObject, public AffectorContainer
	{
	public:
		// Most steps one update runs, and most steps of a pre-update; more would stall the
		// frame, so the rest of the time is dropped with a warning.
		static constexpr int maxStepsPerUpdate = 200;
		static constexpr int maxPreUpdateSteps = 1000;

		Space(const qstr& name);
		// The settings only: no emitters, affectors or particles, nothing accumulated.
		Space(const Space& other);
		// Deletes the emitters and the particles; the affectors are the system's.
		~Space() override;
		Space& operator=(const Space&) = delete;

		qarray<PropertyDescription> getPropertyDescriptions() const override;
		// "pre_update", "fixed_time_step", "up", then the space object's names.
		bool setProperty(const qstr& name, const qstr& value);

		// Advances by the time: one step, or as many whole fixed steps as fit (the remainder
		// carried over). Nothing while disabled.
		void update(float timeDelta);
		// One step: the pre-update on the first, ageing and moving the particles, the
		// emitters, then removing the dead particles at the front.
		void _update(float timeDelta);
		// Back to before the first step: no particles, pre-update pending, emitters from their start.
		void reset();
		// Draws every emitter; white draws the particles' own colours. Nothing when invisible
		// or fully transparent.
		void draw(tovan::Color color, vekta::Vector2 offset);

		// Appends unless present and makes this the emitter's space.
		bool addEmitter(Emitter* emitter);
		// Takes the emitter's currentParticle and runs the affectors on it once.
		void _addNewParticle(float timeDelta);
		// How many of the wanted new particles the system's and the process's particle budgets
		// leave room for; warns once per system (or space without one) when they cut.
		int _particleRoom(int wanted);
		// Particles held by every space of the process.
		static int getProcessParticleCount() { return processParticleCount; }

		float getPreUpdate() const { return this->preUpdate; }
		void setPreUpdate(float value) { this->preUpdate = value; }
		float getFixedTimeStep() const { return this->fixedTimeStep; }
		void setFixedTimeStep(float value) { this->fixedTimeStep = value; }
		vekta::Vector3 getUp() const { return this->up; }
		System* getSystem() const { return this->system; }
		void _setSystem(System* value) { this->system = value; }
		const qarray<Emitter*>& getEmitters() const { return this->emitters; }
		const qdeque<Particle*>& getParticles() const { return this->particles; }
		int getParticleCount() const { return this->particleCount; }
		bool isPreUpdated() const { return this->preUpdated; }
		// The work of its latest pre-update, in the system's units of particle steps.
		long long getPreUpdateWork() const { return this->preUpdateWork; }
		float getTimeAccumulator() const { return this->timeAccumulator; }

		// The particle an emitter is creating.
		Particle* currentParticle;

	protected:
		float preUpdate;
		float fixedTimeStep;
		// Stored and listed only.
		vekta::Vector3 up;
		System* system;
		qarray<Emitter*> emitters;
		qdeque<Particle*> particles;
		int particleCount;
		bool preUpdated;
		float timeAccumulator;
		// Where the affectors add up a particle's displacement.
		vekta::Vector3 movement;
		bool stepsCapWarned;
		// True while the pre-update's steps run; their work is charged to the system.
		bool preUpdating;
		long long preUpdateWork;
		// Warned about the process budget (spaces without a system only).
		bool processBudgetWarned;
		static int processParticleCount;

		// Runs the affectors on the particle and moves it by their displacement and its velocity.
		void _affect(Particle* particle, float timeDelta);
		void _preUpdate();
		// False, with a warning, once the pre-update work of the system (or of this space
		// without one) has reached the budget.
		bool _preUpdateRoom();
		// Counts particles made or deleted into the system's and the process's counts.
		void _countParticles(int delta);
		// "Particle system 'file'" or, without a system, "Space 'name'".
		qstr _owner() const;
		// Gives the work of the last pre-update back to the system.
		void _refundPreUpdate();
	};
}
