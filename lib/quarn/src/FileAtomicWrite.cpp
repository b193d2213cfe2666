#include "quarn/File.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <exception>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Descriptor.h"
#include "OpenRegular.h"
#include "SystemError.h"
#include "quarn/file_could_not_open.h"
#include "quarn/file_could_not_read.h"
#include "quarn/qdir.h"
#include "quarn/qlog.h"
#include "quarn/qrdir.h"

namespace quarn
{
	File::WriteStepHook File::writeStepHook = nullptr;

	// What went wrong in one write: the step and the system's error, or what an exception said.
	struct WriteFailure
	{
		const char* step = nullptr;
		int error = 0;
		qstr detail;
		// The step under way, which an exception fails.
		const char* current = "create";

		bool set(const char* failedStep, int failedError)
		{
			this->step = failedStep;
			this->error = (failedError != 0 ? failedError : EIO);
			return false;
		}

		// Starts a step: the test hook's say, 0 to go on, else the error the step fails with.
		int begin(const qstr& path, const char* nextStep)
		{
			this->current = nextStep;
			File::WriteStepHook hook = File::writeStepHook;
			return (hook != nullptr ? hook(path, nextStep) : 0);
		}

		qstr text() const { return qstr(this->step) + ": " + (this->detail.empty() ? systemErrorText(this->error) : this->detail); }
	};

	// Runs the steps; an exception (no memory, a test hook's) fails the step under way as a
	// system error would, so the caller still gets false, and the temporaries' destructors
	// have removed them by then.
	template <typename Steps>
	static bool guarded(WriteFailure& failure, Steps steps)
	{
		try
		{
			return steps();
		}
		catch (const std::bad_alloc&)
		{
			return failure.set(failure.current, ENOMEM);
		}
		catch (const std::exception& e)
		{
			failure.detail = e.what();
		}
		catch (const exception& e)
		{
			failure.detail = e.getMessage();
		}
		return failure.set(failure.current, EIO);
	}

	static bool writeAll(int fd, const char* data, size_t size)
	{
		while (size > 0)
		{
			ssize_t written = ::write(fd, data, size);
			if (written < 0)
			{
				if (errno == EINTR)
				{
					continue;
				}
				return false;
			}
			data += written;
			size -= (size_t)written;
		}
		return true;
	}

	static bool sameFile(const struct stat& a, const struct stat& b)
	{
		return (a.st_dev == b.st_dev && a.st_ino == b.st_ino);
	}

	// Six letters or digits, another at each call.
	static std::string uniqueSuffix()
	{
		static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
		static std::atomic<uint64_t> calls(0);
		unsigned char bytes[6];
		if (getrandom(bytes, sizeof(bytes), GRND_NONBLOCK) != (ssize_t)sizeof(bytes))
		{
			// Without the kernel's randomness (too early at boot): the clock, the process and a count.
			uint64_t value = (uint64_t)std::chrono::steady_clock::now().time_since_epoch().count() ^ ((uint64_t)getpid() << 40) ^
				(++calls * 0x9E3779B97F4A7C15ull);
			memcpy(bytes, &value, sizeof(bytes));
		}
		std::string suffix;
		for (unsigned char byte : bytes)
		{
			suffix += letters[byte % (sizeof(letters) - 1)];
		}
		return suffix;
	}

	// A new file under prefix and a unique suffix, with the mode less the umask as any new
	// file. -1 with errno set when none was made.
	static int createUnique(const std::string& prefix, mode_t mode, std::string& name)
	{
		for (int attempt = 0; attempt < 100; ++attempt)
		{
			name = prefix + uniqueSuffix();
			int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
			if (fd >= 0 || errno != EEXIST)
			{
				return fd;
			}
		}
		return -1;
	}

	// What a new file of these readers is created with.
	static mode_t modeFor(File::Readers readers)
	{
		return (readers == File::AsUmaskAllows ? 0666 : 0600);
	}

	// A hidden, unique name in the same folder (so the rename stays on one file system),
	// locked for as long as the file lives under it. -1 with errno set when none was made.
	static int createTemporary(const qstr& folder, const qstr& fileName, File::Readers readers, std::string& temporary)
	{
		for (int attempt = 0; attempt < 3; ++attempt)
		{
			int fd = createUnique(std::string(qrdir::joinPath(folder, "." + fileName + ".").c_str()), modeFor(readers), temporary);
			if (fd < 0)
			{
				return -1;
			}
			// The user's own files are 0600 whatever the umask, as they always were.
			if (readers == File::UserOnly)
			{
				fchmod(fd, 0600);
			}
			// Another writer's clean-up may have taken it before the lock: then make another.
			struct stat opened, named;
			if (flock(fd, LOCK_EX) == 0 && fstat(fd, &opened) == 0 && lstat(temporary.c_str(), &named) == 0 && sameFile(opened, named))
			{
				return fd;
			}
			int error = errno;
			::close(fd);
			errno = (error != 0 ? error : EAGAIN);
		}
		return -1;
	}

	// A temporary of a write: its name and the open, locked file. It stays locked until it is
	// renamed or removed, since another writer's clean-up takes any temporary whose lock is free.
	// Left on any path before its rename (an error or an exception), it is removed.
	struct Temporary
	{
		std::string name;
		int fd = -1;

		Temporary() = default;
		Temporary(const Temporary&) = delete;
		Temporary& operator=(const Temporary&) = delete;
		~Temporary() { this->discard(); }

		// Removed while still locked, so no one else ever takes it.
		void discard()
		{
			if (!this->name.empty())
			{
				unlink(this->name.c_str());
				this->name.clear();
			}
			this->release();
		}

		// Renamed: the name is no longer its own.
		void renamed()
		{
			this->name.clear();
			this->release();
		}

		void release()
		{
			if (this->fd >= 0)
			{
				::close(this->fd);
				this->fd = -1;
			}
		}
	};

	// The rest of the open file (all of it, as just opened) written to another; false with
	// errno set. A failed read of the file also leaves its error in readError when given.
	static bool copyAll(int from, int to, int* readError = nullptr)
	{
		char piece[4096];
		for (;;)
		{
			ssize_t got = ::read(from, piece, sizeof(piece));
			if (got < 0 && errno == EINTR)
			{
				continue;
			}
			if (got < 0 && readError != nullptr)
			{
				*readError = (errno != 0 ? errno : EIO);
			}
			if (got <= 0)
			{
				return (got == 0);
			}
			if (!writeAll(to, piece, (size_t)got))
			{
				return false;
			}
		}
	}

	// A new temporary beside the file named path, filled by fill(fd) (false with errno set on
	// a failure) and flushed to disk.
	template <typename Fill>
	static bool writeTemporary(const qstr& path, File::Readers readers, Fill fill, Temporary& temporary, WriteFailure& failure)
	{
		int error = failure.begin(path, "create");
		temporary.fd = (error == 0 ? createTemporary(qrdir::baseDir(path), qrdir::baseName(path), readers, temporary.name) : -1);
		if (temporary.fd < 0)
		{
			int cause = (error != 0 ? error : errno);
			// Whatever the name holds now is not this write's.
			temporary.name.clear();
			return failure.set("create", cause);
		}
		const char* step = "write";
		error = failure.begin(path, step);
		if (error == 0 && !fill(temporary.fd))
		{
			error = errno;
		}
		if (error == 0)
		{
			step = "sync";
			error = failure.begin(path, step);
			if (error == 0 && fsync(temporary.fd) != 0)
			{
				error = errno;
			}
		}
		if (error != 0)
		{
			temporary.discard();
			return failure.set(step, error);
		}
		return true;
	}

	// The temporary takes the file's name in one step; then its lock goes. Flushed before, so
	// the close has nothing left to report.
	static bool renameOver(const qstr& path, Temporary& temporary, WriteFailure& failure)
	{
		int error = failure.begin(path, "rename");
		if (error == 0 && rename(temporary.name.c_str(), path.c_str()) != 0)
		{
			error = errno;
		}
		if (error != 0)
		{
			temporary.discard();
			return failure.set("rename", error);
		}
		temporary.renamed();
		return true;
	}

	// A second name for the file under a temporary name beside keepPath; 0 or the error.
	static int linkTemporary(const qstr& path, const qstr& keepPath, std::string& temporary)
	{
		for (int attempt = 0; attempt < 3; ++attempt)
		{
			// A fresh unique name, freed again for the link to take.
			int fd = createTemporary(qrdir::baseDir(keepPath), qrdir::baseName(keepPath), File::UserOnly, temporary);
			if (fd < 0)
			{
				int error = errno;
				temporary.clear();
				return error;
			}
			unlink(temporary.c_str());
			::close(fd);
			if (link(path.c_str(), temporary.c_str()) == 0)
			{
				return 0;
			}
			int error = errno;
			// Not this write's name any more.
			temporary.clear();
			if (error != EEXIST)
			{
				return error;
			}
		}
		return EEXIST;
	}

	// Takes the lock when it is free; false when another holds it or it fails.
	static bool tryLock(int fd)
	{
		while (flock(fd, LOCK_EX | LOCK_NB) != 0)
		{
			if (errno != EINTR)
			{
				return false;
			}
		}
		return true;
	}

	// A folder where links fail says so once, not at every save.
	static bool firstLinkFailureIn(const qstr& folder)
	{
		static std::mutex mutex;
		static std::set<std::string> folders;
		std::lock_guard<std::mutex> lock(mutex);
		return folders.insert(std::string(folder.c_str())).second;
	}

	// The file at path also under keepPath, the name taken in one step so that it holds
	// either what it held or the whole old file: a hard link, or a copy where the link fails
	// for any reason. Nothing to keep (no file, or no regular one) is no failure.
	static bool keepOld(const qstr& path, const qstr& keepPath, File::Readers readers, WriteFailure& failure)
	{
		failure.current = "keep";
		Descriptor old(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
		if (old.get() < 0)
		{
			return (errno == ENOENT || errno == ELOOP ? true : failure.set("keep", errno));
		}
		struct stat info, kept;
		// Kept already (a write killed after keeping it): a rename between two names of one
		// file would do nothing and leave the temporary name.
		if (fstat(old.get(), &info) != 0 || !S_ISREG(info.st_mode) || (lstat(keepPath.c_str(), &kept) == 0 && sameFile(info, kept)))
		{
			return true;
		}
		// The link shares this lock, so another writer's clean-up sees its writer alive. Never
		// waited for: while another holds it (another writer keeping the same file), the copy,
		// whose temporary has a lock of its own, keeps the old file as well.
		bool locked = tryLock(old.get());
		Temporary temporary;
		int error = failure.begin(keepPath, "keep");
		if (error == 0 && locked)
		{
			error = linkTemporary(path, keepPath, temporary.name);
		}
		if (error == 0 && locked)
		{
			return renameOver(keepPath, temporary, failure);
		}
		qstr folder = qrdir::baseDir(keepPath);
		if (error != 0 && firstLinkFailureIn(folder))
		{
			qlog::warnf("quarn", "Could not link '%s' as '%s' (%s); old files in '%s' are kept as copies.", qlog::escaped(path).c_str(),
				qlog::escaped(keepPath).c_str(), systemErrorText(error).c_str(), qlog::escaped(folder).c_str());
		}
		// Copied piece by piece: an old file of any size costs no more memory than a small one.
		return writeTemporary(keepPath, readers, [&](int to) { return copyAll(old.get(), to); }, temporary, failure) &&
			renameOver(keepPath, temporary, failure);
	}

	static void syncFolder(const qstr& folder)
	{
		int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
		if (folderFd >= 0)
		{
			fsync(folderFd);
			::close(folderFd);
		}
	}

	// The file at path replaced by a temporary filled by fill(fd) (false with errno set on a
	// failure), as writeAtomically says.
	template <typename Fill>
	static bool replaceFile(const qstr& path, Fill fill, const qstr& keepOldAs, File::Readers readers, WriteFailure& failure)
	{
		if (path.empty() || keepOldAs.find('/') != qstr::npos)
		{
			return failure.set("no file name", EINVAL);
		}
		qstr folder = qrdir::baseDir(path);
		qstr fileName = qrdir::baseName(path);
		// A writer killed before its rename left its whole temporary behind: each save would
		// otherwise add a full copy to the folder.
		for (const qstr& entry : qdir::entries(folder))
		{
			qstr target = File::writeTemporaryTarget(entry);
			if (!target.empty() && (target == fileName || target == keepOldAs) &&
				File::removeStaleWriteTemporary(qrdir::joinPath(folder, entry)))
			{
				qlog::writef("quarn", "Removed '%s', left by a write of '%s' that did not finish.", qlog::escaped(entry).c_str(),
					qlog::escaped(qrdir::joinPath(folder, target)).c_str());
			}
		}
		Temporary temporary;
		if (!writeTemporary(path, readers, fill, temporary, failure))
		{
			return false;
		}
		// The new file is whole on disk before the old one moves; the old one stays under
		// its own name until the rename below replaces it.
		if (!keepOldAs.empty())
		{
			qstr keepPath = qrdir::joinPath(folder, keepOldAs);
			WriteFailure keepFailure;
			if (!guarded(keepFailure, [&] { return keepOld(path, keepPath, readers, keepFailure); }))
			{
				qlog::warnf("quarn", "Could not keep '%s' as '%s' (%s); '%s' stays as it was.", qlog::escaped(path).c_str(), qlog::escaped(keepOldAs).c_str(),
					keepFailure.text().c_str(), qlog::escaped(keepPath).c_str());
			}
		}
		if (!renameOver(path, temporary, failure))
		{
			return false;
		}
		// The rename itself reaches the disk only with its folder.
		syncFolder(folder);
		return true;
	}

	qstr File::writeTemporaryTarget(const qstr& name)
	{
		const char* text = name.c_str();
		size_t size = name.size();
		if (size < 9 || text[0] != '.' || text[size - 7] != '.')
		{
			return qstr();
		}
		for (size_t i = size - 6; i < size; ++i)
		{
			char c = text[i];
			if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
			{
				return qstr();
			}
		}
		return qstr(name.substr(1, size - 8));
	}

	bool File::removeStaleWriteTemporary(const qstr& filename)
	{
		qstr path = qrdir::normalize(filename);
		if (writeTemporaryTarget(qrdir::baseName(path)).empty())
		{
			return false;
		}
		int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
		if (fd < 0)
		{
			return false;
		}
		bool removed = false;
		struct stat opened, named;
		// The lock is free only when its writer is gone; the name must still be this file.
		if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
			lstat(path.c_str(), &named) == 0 && sameFile(opened, named))
		{
			removed = (unlink(path.c_str()) == 0);
		}
		::close(fd);
		return removed;
	}

	bool File::writeAtomically(const qstr& filename, const void* data, size_t size, const qstr& keepOldAs, qstr* error, Readers readers)
	{
		WriteFailure failure;
		auto write = [&](int fd) { return writeAll(fd, (const char*)data, size); };
		if (guarded(failure, [&] {
				return (data == nullptr && size > 0 ? failure.set("no file name", EINVAL) :
					replaceFile(qrdir::normalize(filename), write, keepOldAs, readers, failure));
			}))
		{
			return true;
		}
		if (error != nullptr)
		{
			*error = failure.text();
		}
		else
		{
			qlog::errorf("quarn", "Could not write '%s' safely (%s)", qlog::escaped(filename).c_str(), failure.text().c_str());
		}
		// Callers that report through errno see the step's own error, not one of the log's.
		errno = failure.error;
		return false;
	}

	bool File::writeAtomically(const qstr& filename, const void* data, size_t size)
	{
		return File::writeAtomically(filename, data, size, qstr(), nullptr);
	}

	bool File::writeAtomically(const qstr& filename, const qstr& text)
	{
		return File::writeAtomically(filename, text.c_str(), text.size(), qstr(), nullptr);
	}

	bool File::copy(const qstr& source, const qstr& destination)
	{
		qstr from = qrdir::normalize(source);
		qstr to = qrdir::normalize(destination);
		// A link as the destination: the copy goes to the file it names, as it did when the
		// copy was written in place, and the link stays.
		struct stat named;
		qstr linked = (lstat(to.c_str(), &named) == 0 && S_ISLNK(named.st_mode) ? qdir::realPath(to) : qstr());
		if (!linked.empty())
		{
			to = linked;
		}
		Descriptor input;
		struct stat info;
		if (openRegular(from, input, info) != 0)
		{
			return false;
		}
		struct stat old;
		bool found = (stat(to.c_str(), &old) == 0);
		// Two names of one file (links, other spellings): copying would empty the source.
		if (found && sameFile(info, old))
		{
			return true;
		}
		// A destination that may not be written stays as it is, as when it was written in place;
		// one that may keeps who may read it.
		bool replacing = (found && S_ISREG(old.st_mode));
		if (replacing && access(to.c_str(), W_OK) != 0)
		{
			throw _file_could_not_open(to, false, errno, __FILE__, __LINE__);
		}
		qdir::create(qrdir::baseDir(to));
		int readError = 0;
		auto fill = [&](int fd) { return (!replacing || fchmod(fd, old.st_mode & 07777) == 0) && copyAll(input.get(), fd, &readError); };
		WriteFailure failure;
		if (guarded(failure, [&] { return replaceFile(to, fill, qstr(), AsUmaskAllows, failure); }))
		{
			return true;
		}
		if (readError != 0)
		{
			throw _file_could_not_read(from, readError, __FILE__, __LINE__);
		}
		if (failure.step != nullptr && strcmp(failure.step, "create") == 0)
		{
			throw _file_could_not_open(to, false, failure.error, __FILE__, __LINE__);
		}
		throw exception(qsprintf("'%s' could not be copied to '%s' (%s)", from.c_str(), to.c_str(), failure.text().c_str()), __FILE__, __LINE__);
	}
}
