#include "quarn/FolderConfinement.h"

#include <algorithm>
#include <climits>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

#include "quarn/Resource.h"
#include "quarn/qdir.h"
#include "quarn/qrdir.h"

namespace quarn
{
	// Every confinement in force: set on the main thread, asked by every loader thread.
	struct Confinements
	{
		std::mutex mutex;
		std::vector<const FolderConfinement*> all;
	};

	static Confinements& confinements()
	{
		static Confinements instance;
		return instance;
	}

	// Why a file whose real path is real lies outside the folder whose real path is
	// folderReal; empty when inside.
	static qstr whyThroughLink(const qstr& folder, const qstr& real, const qstr& folderReal)
	{
		if (qrdir::isInside(real, folderReal))
		{
			return qstr();
		}
		return "lies outside the folder '" + folder + "' through a link (to '" + real + "')";
	}

	// The real path of what the descriptor holds; empty when the system does not tell.
	static qstr openedPath(int descriptor)
	{
		std::string link = "/proc/self/fd/" + std::to_string(descriptor);
		char buffer[PATH_MAX];
		ssize_t size = readlink(link.c_str(), buffer, sizeof(buffer));
		if (size <= 0 || size >= (ssize_t)sizeof(buffer) || buffer[0] != '/')
		{
			return qstr();
		}
		return qstr(std::string(buffer, (size_t)size));
	}

	FolderConfinement::~FolderConfinement()
	{
		this->set(qstr());
	}

	void FolderConfinement::set(const qstr& folder)
	{
		// Resolved before the lock: the lookup may log, and a log listener may open a resource.
		qstr disk = (folder.empty() ? qstr() : qrdir::normalize(Resource::resolvePath(folder)));
		Confinements& state = confinements();
		std::lock_guard<std::mutex> lock(state.mutex);
		state.all.erase(std::remove(state.all.begin(), state.all.end(), this), state.all.end());
		this->folder = folder;
		this->diskFolder = disk;
		if (!folder.empty())
		{
			state.all.push_back(this);
		}
	}

	qstr FolderConfinement::getFolder() const
	{
		Confinements& state = confinements();
		std::lock_guard<std::mutex> lock(state.mutex);
		return this->folder;
	}

	qstr FolderConfinement::whyOutside(const qstr& filename) const
	{
		qstr folder = this->getFolder();
		if (folder.empty())
		{
			return qstr();
		}
		if (!qrdir::isInside(filename, folder))
		{
			return "lies outside the folder '" + folder + "'";
		}
		// A file not there yet fails when it is opened.
		qstr real = qrdir::realPath(filename);
		return (real.empty() ? qstr() : whyThroughLink(folder, real, qrdir::realPath(folder)));
	}

	qstr FolderConfinement::whyOpenedOutside(const qstr& diskPath, int descriptor)
	{
		Confinements& state = confinements();
		std::lock_guard<std::mutex> lock(state.mutex);
		qstr opened;
		for (const FolderConfinement* confinement : state.all)
		{
			if (!qrdir::isInside(diskPath, confinement->diskFolder))
			{
				continue;
			}
			if (opened.empty())
			{
				opened = openedPath(descriptor);
				if (opened.empty())
				{
					return "where it lies cannot be told, and it is named inside the folder '" + confinement->folder + "'";
				}
			}
			qstr why = whyThroughLink(confinement->folder, opened, qdir::realPath(confinement->diskFolder));
			if (!why.empty())
			{
				return why;
			}
		}
		return qstr();
	}
}
