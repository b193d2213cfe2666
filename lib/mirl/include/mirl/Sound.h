#pragma once
// A registered sound file, known by a short name, bound to one category and
// owning one buffer. A ".xln" link file stands for the file its text names.

#include "quarn/qstr.h"

namespace mirl
{
	class Buffer;
	class Category;

	class Sound
	{
	public:
		// With the manager mutex held: resolves a link, creates the buffer (listed in
		// the manager's buffers) and names the sound prefix + base name without extension.
		Sound(const qstr& fileName, Category* category, const qstr& prefix);
		// Deletes the buffer and takes it off the manager's list; players must be gone.
		~Sound();
		Sound(const Sound&) = delete;
		Sound& operator=(const Sound&) = delete;

		const qstr& getName() const { return this->name; }
		const qstr& getFileName() const { return this->fileName; }
		const qstr& getRealFileName() const { return this->realFileName; }
		Category* getCategory() const { return this->category; }
		Buffer* getBuffer() const { return this->buffer; }

		// The audio file a name stands for: a link's target through findAudioFile
		// ("" when there is none), or the name itself.
		static qstr resolveLink(const qstr& fileName);

	protected:
		qstr name;
		qstr fileName;
		qstr realFileName;
		Category* category;
		Buffer* buffer = nullptr;
	};
}
