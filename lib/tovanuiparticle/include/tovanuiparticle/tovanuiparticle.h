#pragma once
// Every public header of the particle GUI library.

#include "tovanuiparticle/tovanuiparticleMain.h"
#include "tovanuiparticle/Base.h"
#include "tovanuiparticle/Particle.h"
#include "tovanuiparticle/System.h"
#include "tovanuiparticle/Space.h"
#include "tovanuiparticle/Emitter.h"
