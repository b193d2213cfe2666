#pragma once
// A resource folder whose files are read only from inside it: by their names and by
// where the links among them lead. While it is in force every resource open checks what
// it opened, so a name swapped for a link after an earlier check is still caught.

#include "quarn/qstr.h"

namespace quarn
{
	class FolderConfinement
	{
	public:
		FolderConfinement() = default;
		// Lifts the confinement.
		~FolderConfinement();
		FolderConfinement(const FolderConfinement&) = delete;
		FolderConfinement& operator=(const FolderConfinement&) = delete;

		// Confines the resource folder, named as the resource working folder stands now;
		// empty lifts the confinement.
		void set(const qstr& folder);
		// The folder as given; empty when nothing is confined.
		qstr getFolder() const;

		// Why the resource lies outside the folder, by its name or by where its links lead
		// now; empty when it lies inside, when it is not there, or when nothing is confined.
		qstr whyOutside(const qstr& filename) const;
		// Why the file opened by its disk path (a resolved resource path) on the descriptor
		// breaks a confinement in force: its name lies inside a confined folder, but what was
		// opened does not. Empty when it breaks none.
		static qstr whyOpenedOutside(const qstr& diskPath, int descriptor);

	private:
		qstr folder;
		// The folder as a resolved disk path, what opened files are named by.
		qstr diskFolder;
	};
}
