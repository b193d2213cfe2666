/*
 * Starts and stops the particle GUI library. init registers a factory for each of the four
 * particle object classes, keyed by the class name that a throwaway, empty-named instance reports;
 * destroy only writes a log line.
 */
#include "tovanuiparticle/tovanuiparticleMain.h"

#include <quarn/qlog.h>
#include <tovanui/tovanuiMain.h>

#include "tovanuiparticle/Emitter.h"
#include "tovanuiparticle/Particle.h"
#include "tovanuiparticle/Space.h"
#include "tovanuiparticle/System.h"

namespace tovanuiparticle
{
	const qstr logTag = "tovanuiparticle";
	const qstr defaultFolder = "particles";

	void init()
	{
		qlog::write(logTag, "Initializing TovanUIParticle.");
		tovanui::registerObjectFactory(Particle("").getClassName(), &Particle::createInstance);
		tovanui::registerObjectFactory(Emitter("").getClassName(), &Emitter::createInstance);
		tovanui::registerObjectFactory(Space("").getClassName(), &Space::createInstance);
		tovanui::registerObjectFactory(System("").getClassName(), &System::createInstance);
	}

	void destroy()
	{
		qlog::write(logTag, "destroying TovanUIParticle.");
	}
}
