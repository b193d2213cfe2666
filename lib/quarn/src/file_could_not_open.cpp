/*
 * Builds the message for a file that failed to open by looking for a likely cause. It first lists
 * the file's folder to see whether the name is present exactly, so the file exists but refused to
 * open, or only under another case. Otherwise it checks the folder path from its longest to its
 * shortest prefix for a part that matches only when case is ignored. DiskView sends these
 * questions to plain disk paths, or for resources to paths built by Resource::makeFullPath. The
 * system error number is kept, quoted through systemErrorText and classified by isNoFile.
 */
#include "quarn/file_could_not_open.h"

#include <cerrno>

#include "SystemError.h"
#include "quarn/Resource.h"
#include "quarn/qdir.h"
#include "quarn/qlog.h"
#include "quarn/qrdir.h"

namespace quarn
{
	// The folder questions of the diagnosis, on disk or below the resource folder.
	class DiskView
	{
	public:
		explicit DiskView(bool isResource) : isResource(isResource) { }

		qstr diskPath(const qstr& path) const
		{
			return (this->isResource ? Resource::makeFullPath(path) : path);
		}

		bool exists(const qstr& path, bool caseSensitive) const
		{
			return (this->isResource ? qrdir::exists(path, caseSensitive) : qdir::exists(path, caseSensitive));
		}

		// Everything in the folder that is not a folder: a file the system refuses is still listed.
		qarray<qstr> fileNames(const qstr& folder) const
		{
			qstr disk = this->diskPath(folder);
			qarray<qstr> result;
			for (const qstr& name : qdir::entries(disk))
			{
				if (!qdir::exists(qrdir::joinPath(disk, name), true))
				{
					result.push_back(name);
				}
			}
			return result;
		}

		qarray<qstr> folderNames(const qstr& folder) const
		{
			return qdir::directories(this->diskPath(folder));
		}

	private:
		bool isResource;
	};

	// errno is read as an argument, before anything else can change it.
	_file_could_not_open::_file_could_not_open(const qstr& filename, bool isResource, const char* sourceFile, int line) :
		_file_could_not_open(filename, isResource, errno, sourceFile, line)
	{
	}

	_file_could_not_open::_file_could_not_open(const qstr& filename, bool isResource, int systemError,
		const char* sourceFile, int line) : exception("", sourceFile, line), error(systemError)
	{
		this->_diagnose(filename, isResource, sourceFile, line);
	}

	bool _file_could_not_open::isNoFile() const
	{
		// A missing entry, a path part that is not a folder, or a folder in the file's place all
		// count as no file.
		return (this->error == ENOENT || this->error == ENOTDIR || this->error == EISDIR);
	}

	qstr _file_could_not_open::getCause() const
	{
		return systemErrorText(this->error);
	}

	void _file_could_not_open::_diagnose(const qstr& filename, bool isResource, const char* sourceFile, int line)
	{
		DiskView view(isResource);
		// The names go into log lines.
		qstr text = qsprintf("'%s' could not be opened!", qlog::escaped(filename).c_str());
		qstr folder = qrdir::baseDir(filename);
		qstr name = qrdir::baseName(filename);
		qstr lowered = name.lowered();
		qstr finding;
		for (const qstr& listed : view.fileNames(folder))
		{
			// An exact match is tested before a case match, so an exact listing stops the scan.
			if (listed == name)
			{
				finding = " File appears to be in use.";
				break;
			}
			if (listed.lowered() == lowered)
			{
				finding = " But there is a file with a different case: " + qlog::escaped(qrdir::joinPath(folder, listed));
				break;
			}
		}
		if (finding.empty())
		{
			// The whole folder first, then ever shorter prefixes of it.
			qarray<qstr> segments = qrdir::splitPath(folder);
			int count = (int)segments.size();
			for (int i = 0; i < count && finding.empty(); ++i)
			{
				// For example, folder "a/b/c" tests "a/b/c", then "a/b", then "a". A prefix is
				// reported only when it exists while ignoring case but not with case.
				qarray<qstr> prefixParts(segments.begin(), segments.begin() + (count - i));
				qstr prefix = qrdir::joinPaths(prefixParts);
				if (view.exists(prefix, true) || !view.exists(prefix, false))
				{
					continue;
				}
				qarray<qstr> parentParts(segments.begin(), segments.begin() + (count - i - 1));
				qstr parent = ".";
				// A lone empty part is taken as the root folder. No parts at all means the current
				// folder.
				if (parentParts.size() == 1 && parentParts.at(0).empty())
				{
					parent = "/";
				}
				else if (!parentParts.empty())
				{
					parent = qrdir::joinPaths(parentParts);
				}
				qstr segment = segments.at(count - i - 1);
				// Looks up the segment's real spelling among the parent's folders for the message,
				// and keeps the requested spelling when none matches.
				for (const qstr& listed : view.folderNames(parent))
				{
					if (listed.lowered() == segment.lowered())
					{
						segment = listed;
						break;
					}
				}
				finding = " But part of the path seems to have a different case: " +
					qlog::escaped(parent == "." ? segment : qrdir::joinPath(parent, segment));
			}
		}
		if (finding.empty())
		{
			finding = " File not found!";
		}
		// The system's error text is always added after the finding.
		text += finding + " System error: " + systemErrorText(this->error);
		this->_setInternalMessage(text, sourceFile, line);
	}
}
