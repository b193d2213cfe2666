#pragma once
// A GUI object holding a particle system loaded from a file named by "filename" (below the
// dataset's "particles" folder) or "filepath" (below the dataset's folder).

#include <quarn/qarray.h>
#include <tovanui/Object.h>
#include <vekta/Vector2.h>

namespace tovanparticle
{
	class Emitter;
	class System;
}

namespace tovanuiparticle
{
	class Base : public tovanui::Object
	{
	public:
		Base(const qstr& name);
		// Copies the names and the flag, and a copy of the other's system.
		Base(const Base& other);
		~Base() override;

		Base* clone() override;
		// "Resized" fits the emitters; "SettingsChanged" loads, or unloads when both names are empty.
		void notifyEvent(const qstr& type, tovanui::EventArgs* args) override;
		qstr getClassName() const override;
		qarray<tovanui::PropertyDescription> getPropertyDescriptions() const override;
		qstr getProperty(const qstr& name) override;
		bool setProperty(const qstr& name, const qstr& value) override;

		virtual void unloadSystem();
		// Removes every particle and starts every emitter over.
		virtual void resetSystem();
		// Loads the file only while no system is loaded.
		virtual void loadSystem();
		// Fits the emitters to the object's size.
		virtual void resizeSystem();

		tovanparticle::System* getSystem() const { return this->system; }
		qstr getFilename() const { return this->filename; }
		qstr getFilepath() const { return this->filepath; }
		bool isAlwaysEnabled() const { return this->alwaysEnabled; }

		// Fits emitters to a size: the first takes it exactly, the others keep their proportion
		// to the first; a side of 0 or less is left alone, z is never touched.
		static void fitEmitters(const qarray<tovanparticle::Emitter*>& emitters, const vekta::Vector2& size);

	protected:
		qstr filename;
		qstr filepath;
		// Stored and read back only.
		bool alwaysEnabled;
		tovanparticle::System* system;

		// Where the object's spaces are drawn: the centre of its draw rectangle.
		vekta::Vector2 _getDrawCenter() const;
	};
}
