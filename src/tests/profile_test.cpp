// Profiles: folder names and hashes, listing, switching, saving with a backup, loading
// from the backup, refused folder names, reset and removal, saves killed at random and at
// each step, and saves on a disk that fails.
#include <atomic>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <thread>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <quarn/crc32.h>
#include <vardis/Achievements.h>

#include "FailingRead.h"
#include "Fifo.h"
#include "KillWhileWriting.h"
#include "FileBytes.h"
#include "LogCapture.h"
#include "WriteFailure.h"
#include "Unprivileged.h"
#include "WaitFor.h"
#include "profile_support.h"

// Each create call is checked against the folder name it must return, and the cases run in order
// against one user folder, so later cases see the folders of earlier ones. The first "Al" gets its
// name as it is, and each repeat gets six hex digits after the name (00C6C1, then 00C6C2). The
// escaped-byte name keeps only "Zo" plus digits. The digit-only name and the all-punctuation name
// both start with "XYZ". The twelve-letter name is cut to ten letters before its digits. "vardis"
// is a folder the fixture's achievements set-up already made in the user data folder, so it is
// never free.
TEST_F(ProfileTest, FolderNamesFollowTheNameAndItsHash)
{
	struct Case
	{
		const char* name;
		const char* folder;
	};
	// The order is part of the test: the second and third "Al" entries only get hashed folders
	// because the first "Al" already holds the plain one.
	const Case cases[] = {
		{ "Al", "Al" },
		{ "Al", "Al00C6C1" },
		{ "Al", "Al00C6C2" },
		{ "Zo\xC3\xAB", "Zo062317" },
		{ "12345", "XYZ12345" },
		{ "ABCDEFGHIJKL", "ABCDEFGHIJ19E0DF" },
		{ "!!!", "XYZ005514" },
		{ "vardis", "vardis37A505" },
	};
	for (const Case& c : cases)
	{
		// The return value is the folder name, not the profile name, and the folder must exist on
		// disk straight after the call.
		EXPECT_EQ(Profile::create(c.name), c.folder) << c.name;
		EXPECT_TRUE(qdir::exists(this->user + c.folder, true)) << c.name;
	}
	// The plain "Al" folder's file records the folder it belongs to and the name in its encoded
	// form; 416c is the hex of the two bytes of "Al".
	std::string text = this->read("Al/vars.diff");
	EXPECT_NE(text.find("profile_dir: Al\n"), std::string::npos) << text;
	EXPECT_NE(text.find("profile_name: 416c\n"), std::string::npos) << text;
	// Creating writes only the new profile's file: the live state's profile_dir stays empty and
	// the placeholder profile stays current.
	EXPECT_EQ(VariableDictionary::system().get("profile_dir").value, "") << "creating a profile does not change the state";
	EXPECT_NE(dynamic_cast<DummyProfile*>(Session::profile), nullptr);

	// The second name holds a newline, colons and spaces, which would break a "key: value" line if
	// stored raw; the encoding must bring each one back unchanged.
	for (const char* name : { "Al", "A\n:b c: d" })
	{
		EXPECT_EQ(Profile::decodeName(Profile::encodeName(name)), name);
	}
	// An empty encoded name decodes to the fixed text "<no-name>" rather than to an empty string.
	EXPECT_EQ(Profile::decodeName(""), "<no-name>");
}

// The plain folder and one hundred hashed candidates are all taken first, so create has nowhere to
// go and must throw instead of reusing a folder.
TEST_F(ProfileTest, CreateNeverTakesAnExistingProfileFolder)
{
	qdir::create(this->user + "Al");
	// 50881 printed with %06X is 00C6C1, the first hashed candidate seen in the test above; i runs
	// from 0 to 99, so the last one made is 00C724.
	uint32_t hash = 50881;
	for (int i = 0; i < 100; ++i)
	{
		// Each taken folder is empty: create must treat the folder itself as taken, with or
		// without a profile file in it.
		qdir::create(this->user + "Al" + std::string(qsprintf("%06X", hash + (uint32_t)i)));
	}
	try
	{
		// The throw is expected; reaching the FAIL means create found or made a folder that was
		// already there.
		Profile::create("Al");
		FAIL() << "every candidate is taken";
	}
	catch (const quarn::exception& e)
	{
		EXPECT_NE(e.getMessage().find("Unable to create profile 'Al', every folder name tried is taken."), std::string::npos);
	}
	// 00C724 is the hundredth candidate, the last one tried; no vars.diff may appear in it, so
	// create gave up without writing.
	EXPECT_FALSE(quarn::File::exists(this->user + "Al00C724/vars.diff")) << "the last candidate was not written over";
}

// Only a folder whose own vars.diff names that folder is listed: "empty" has no file, and
// "foreign" has a copy of Tester's file, which names the folder Tester.
TEST_F(ProfileTest, ListingShowsOnlyFoldersHoldingTheirOwnProfile)
{
	Profile::create("Tester");
	Profile::create("Zo\xC3\xAB");
	qdir::create(this->user + "empty");
	qdir::create(this->user + "foreign");
	// The copied file is whole and its checksum passes, so only the folder it names keeps it out
	// of the list.
	quarn::File::copy(this->user + "Tester/vars.diff", this->user + "foreign/vars.diff");
	// getProfiles maps each folder name to its decoded profile name; the escaped-byte profile
	// lives in its hashed folder.
	qmap<qstr, qstr> expected;
	expected["Tester"] = "Tester";
	expected["Zo062317"] = "Zo\xC3\xAB";
	EXPECT_EQ(Profile::getProfiles(), expected);
	// A folder that does not exist reads as "<missing>", while one that exists but does not hold
	// its own profile reads as an empty string.
	EXPECT_EQ(Profile::getProfileName("missing"), "<missing>");
	EXPECT_EQ(Profile::getProfileName("foreign"), "") << "its file names another folder";
	// The path resolves back to Tester, yet it is refused, because the argument must be a single
	// folder name.
	EXPECT_EQ(Profile::getProfileName("Tester/../Tester"), "") << "only one folder of the user data folder is read";
}

// Each case puts a kind of file at each of the two names, lists the profiles, and checks whether
// Tester is listed, which files the one error line names, and that the folder is left exactly as
// it was.
TEST_F(ProfileTest, AListingMovesNothingAndNamesEachFileThatDoesNotLoadAndWhy)
{
	// Every path in the expected log text is built from this prefix, so the text must match it
	// byte for byte.
	const std::string folder = this->user + "Tester/";
	// Each file: "" absent, "whole", "damaged" (its checksum fails), "headless" (no checksum
	// line), "folder" or "pipe" (the name taken by one).
	struct Case
	{
		// The kind placed at vars.diff; an empty string leaves that name free.
		const char* main;
		const char* backup;
		// A profile is listed when either file loads; when both fail, one error line names each
		// file that is present.
		bool listed;
		// Why each file named in the log line does not load; none when listed.
		const char* mainReason;
		// Null leaves the file out of the log line: it is absent, or it loads.
		const char* backupReason;
	};
	// strerror supplies the platform's own wording for reading a directory, so the expected text
	// matches whatever the library prints.
	const std::string folderReason = std::string("it cannot be read: ") + strerror(EISDIR);
	// A whole backup makes up for a damaged or folder-shaped main file. A damaged or absent backup
	// does not, and neither does a backup that is itself a folder.
	const Case cases[] = {
		{ "damaged", "damaged", false, "its checksum does not match", "its checksum does not match" },
		{ "headless", "", false, "it has no checksum line", nullptr },
		{ "", "damaged", false, nullptr, "its checksum does not match" },
		{ "damaged", "whole", true, nullptr, nullptr },
		{ "folder", "folder", false, folderReason.c_str(), folderReason.c_str() },
		// A folder is no file: as for a missing file, the backup loads.
		{ "folder", "whole", true, nullptr, nullptr },
		{ "folder", "", false, folderReason.c_str(), nullptr },
		{ "pipe", "", false, "it cannot be read: a FIFO, not a regular file", nullptr },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::string(c.main) + " / " + c.backup);
		// The profile is removed and made again, so each case starts from one fresh whole
		// vars.diff and no backup.
		Profile::remove("Tester");
		ASSERT_EQ(Profile::create("Tester"), "Tester");
		// The whole file is the base both damaged kinds are made from, so only the intended change
		// differs.
		const std::string whole = this->read("Tester/vars.diff");
		std::map<std::string, std::string> files;
		for (const auto& file : { std::make_pair("vars.diff", c.main), std::make_pair("vars.diff.backup", c.backup) })
		{
			const std::string path = folder + file.first;
			// The name is freed first, so a folder or FIFO can be made in its place; for an empty
			// kind this leaves the name absent.
			quarn::File::remove(path);
			std::string kind = file.second;
			if (kind == "folder")
			{
				// Making "inside" creates the folder at the file's name and leaves it non-empty,
				// so a listing that removed it would fail.
				ASSERT_TRUE(qdir::create(path + "/inside"));
			}
			else if (kind == "pipe")
			{
				// mkfifo puts a named pipe at the file's name; a plain open of it would block
				// until a writer appears.
				ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
			}
			else if (!kind.empty())
			{
				std::string bytes = whole;
				if (kind == "damaged")
				{
					// A line appended after the checksum was computed keeps the file well-formed
					// but makes its checksum fail.
					bytes += "gold: 9\n";
				}
				else if (kind == "headless")
				{
					// Everything up to the first newline is dropped, so the file keeps its
					// variables but loses its checksum line.
					bytes = bytes.substr(bytes.find('\n') + 1);
				}
				ASSERT_TRUE(kelmtest::writeFileBytes(path, bytes));
				// Only real files are recorded; their bytes are compared again after the listings
				// to prove nothing was rewritten.
				files[file.first] = bytes;
			}
		}
		// The folder's entries are captured before the first listing so that any rename, move or
		// removal would show up.
		const qarray<qstr> entries = qdir::entries(folder);
		kelmtest::LogCapture log(kelmtest::LogCapture::Options{ "kelm", false, false });
		EXPECT_EQ(Profile::getProfiles().hasKey("Tester"), c.listed);
		std::string named;
		// The expected file list is built in a fixed order, main file first, with ", " between
		// entries, as the log line must print it.
		for (const auto& reason : { std::make_pair("vars.diff", c.mainReason), std::make_pair("vars.diff.backup", c.backupReason) })
		{
			if (reason.second != nullptr)
			{
				named += std::string(named.empty() ? "" : ", ") + "'" + folder + reason.first + "' (" + reason.second + ")";
			}
		}
		if (c.listed)
		{
			// A listed profile gives no log line mentioning Tester at all, so a backup that loads
			// quietly covers a bad main file.
			EXPECT_EQ(log.count("Tester"), 0) << testing::PrintToString(log.lines());
		}
		else
		{
			// Exactly one line: the first listing logs it, and the second listing below must not
			// move anything that would change the outcome.
			EXPECT_EQ(log.count("ERROR: Profile 'Tester' does not load and is left out of the list: " + named + "; nothing was moved"), 1)
				<< testing::PrintToString(log.lines());
		}
		// Nothing moved or changed, however often it is listed.
		EXPECT_EQ(Profile::getProfiles().hasKey("Tester"), c.listed);
		// After two listings the entries are unchanged; a listing never renames a damaged file
		// aside the way a load does.
		EXPECT_EQ(qdir::entries(folder), entries);
		for (const auto& file : files)
		{
			EXPECT_EQ(this->read("Tester/" + file.first), file.second) << file.first;
		}
		// A folder at a file's name is still a folder afterwards; for every other kind that name
		// is no folder.
		EXPECT_EQ(qdir::exists(folder + "vars.diff", true), std::string(c.main) == "folder");
		EXPECT_EQ(qdir::exists(folder + "vars.diff.backup", true), std::string(c.backup) == "folder");
	}
}

namespace
{
	// While it lives, the process may open no file: every descriptor the soft limit allows is
	// taken, as by a game that leaks them.
	class NoDescriptorsLeft
	{
	public:
		// open returns the lowest free descriptor, and closing it frees that number again. With
		// the soft limit set equal to that number, every descriptor allowed is already open, so
		// the next open fails with EMFILE. For example, with 0 to 6 open, open returns 7, the
		// limit becomes 7, and any later open is refused.
		NoDescriptorsLeft()
		{
			getrlimit(RLIMIT_NOFILE, &this->saved);
			int lowest = open("/dev/null", O_RDONLY | O_CLOEXEC);
			close(lowest);
			// Every descriptor below the lowest free one is taken: a limit there refuses the next.
			struct rlimit limit = this->saved;
			limit.rlim_cur = (rlim_t)lowest;
			// set stays false when no lower descriptors exist to fill the limit or when setrlimit
			// refuses; the test asserts it before relying on the limit.
			this->set = (lowest > 0 && setrlimit(RLIMIT_NOFILE, &limit) == 0);
		}
		// The saved limits come back when the object goes out of scope, so later code and later
		// tests can open files again.
		~NoDescriptorsLeft() { setrlimit(RLIMIT_NOFILE, &this->saved); }
		// Copying is removed so the saved limit has one owner and is put back once.
		NoDescriptorsLeft(const NoDescriptorsLeft&) = delete;
		NoDescriptorsLeft& operator=(const NoDescriptorsLeft&) = delete;

		// True only when the lowered limit is in force.
		bool set = false;

	private:
		// Both the soft and the hard limit as they were before, read by getrlimit in the
		// constructor.
		struct rlimit saved;
	};

	// Profile::change(folder), which must fail: its message.
	std::string changeError(const char* folder)
	{
		// The load is expected to throw; its message is returned so callers can search it for the
		// file name and cause.
		try
		{
			Profile::change(folder);
		}
		catch (const quarn::exception& e)
		{
			return e.getMessage();
		}
		// A change that returns without throwing gives this marker, which no real message
		// contains.
		return "<loaded>";
	}
}

// The same profile is made unreadable in two ways: the descriptor table is full, and the file's
// mode is 000. Each time the listing must leave it out and name the cause, and the load must fail
// with the same cause. The current profile, the files and their names must stay as they were, and
// the profile comes back once it can be read.
TEST_F(ProfileTest, AProfileThatCannotBeReadNowIsNamedWithTheCauseAndLeftAsItIs)
{
	// What a save leaves: a whole file and the whole backup of the save before.
	auto makeProfile = [this] {
		// A save leaves a whole file and a whole backup, so a backup standing in for the main file
		// could hide a read failure.
		ASSERT_EQ(Profile::create("Tester"), "Tester");
		ASSERT_TRUE(quarn::File::copy(this->user + "Tester/vars.diff", this->user + "Tester/vars.diff.backup"));
	};
	makeProfile();
	const std::string main = this->user + "Tester/vars.diff";
	const std::string bytes = this->read("Tester/vars.diff");
	// Kept to prove that a failed change leaves the current profile in place.
	Profile* current = Session::profile;
	// The sanitizer's type check opens a pipe the first time it meets a type: a failed load
	// meets the types once while descriptors are left.
	EXPECT_NE(changeError("Missing"), "<loaded>");
	{
		// The capture is opened before the limit is set, so it does not need a new descriptor
		// while none are left.
		kelmtest::LogCapture log(kelmtest::LogCapture::Options{ "kelm", false, false });
		std::string listed, loaded;
		{
			// The listing and the load both run while no file can be opened; the limit is lifted
			// at the closing brace, before anything else is checked.
			NoDescriptorsLeft limit;
			ASSERT_TRUE(limit.set);
			// The results are only kept here and checked after the limit is gone, since a failed
			// check might itself need a descriptor.
			listed = Profile::getProfileName("Tester");
			loaded = changeError("Tester");
		}
		// Neither file can be opened, so both are named with the same EMFILE wording.
		const std::string cause = std::string("it cannot be read: ") + strerror(EMFILE);
		EXPECT_EQ(listed, "");
		// The listing names both files because neither opened; being unopenable is not taken for
		// being damaged, so nothing is renamed aside.
		EXPECT_EQ(log.count("Profile 'Tester' does not load and is left out of the list: '" + main + "' (" + cause + "), '" + main + ".backup' (" + cause +
					  "); nothing was moved"),
			1)
			<< testing::PrintToString(log.lines());
		// The load's message names the main file and the cause, and the failure comes from change
		// itself.
		EXPECT_NE(loaded.find("ERROR: unable to load profile 'Tester', '" + main + "' (" + cause + ")!"), std::string::npos) << loaded;
		EXPECT_EQ(Session::profile, current) << "the current profile stays";
	}
	// With the limit lifted, the folder still holds just the two files, so no .broken copy was
	// made.
	EXPECT_EQ(qdir::entries(this->user + "Tester"), (qarray<qstr>{ "vars.diff", "vars.diff.backup" }));
	EXPECT_EQ(this->read("Tester/vars.diff"), bytes);
	// The profile was never marked bad: it lists again as soon as reads work.
	EXPECT_EQ(Profile::getProfileName("Tester"), "Tester") << "once it can be read, it is there again";

	// Refused to this user (a restore by another user, mode 000): root reads any file, so an
	// ordinary user checks it.
	kelmtest::runUnprivileged([&](const std::string& folder) {
		// The unprivileged run gets its own folder; the user data folder and the fixture's path
		// both point into it, so makeProfile writes there.
		Session::userFolder = folder + "/";
		this->user = folder + "/";
		makeProfile();
		const std::string refused = this->user + "Tester/vars.diff";
		// Only the main file is refused; its backup stays readable.
		ASSERT_EQ(chmod(refused.c_str(), 0), 0);
		const std::string cause = std::string("it cannot be read: ") + strerror(EACCES);
		kelmtest::LogCapture log(kelmtest::LogCapture::Options{ "kelm", false, false });
		// The backup alone could load, but because the main file exists and cannot be read, the
		// profile is left out rather than loaded from a save that may be older.
		EXPECT_FALSE(Profile::getProfiles().hasKey("Tester")) << "only its backup would load, and that may be older";
		EXPECT_EQ(log.count("Profile 'Tester' does not load and is left out of the list: '" + refused + "' (" + cause + "); nothing was moved"), 1)
			<< testing::PrintToString(log.lines());
		std::string loaded = changeError("Tester");
		EXPECT_NE(loaded.find("ERROR: unable to load profile 'Tester', '" + refused + "' (" + cause + ")!"), std::string::npos) << loaded;
		EXPECT_EQ(Session::profile, current);
		// Nothing was renamed aside, even though the backup was readable.
		EXPECT_EQ(qdir::entries(this->user + "Tester"), (qarray<qstr>{ "vars.diff", "vars.diff.backup" }));
		// The mode is put back so the bytes can be compared and the run's folder can be cleaned
		// up.
		ASSERT_EQ(chmod(refused.c_str(), 0600), 0);
		EXPECT_EQ(this->read("Tester/vars.diff"), bytes);
		EXPECT_EQ(Profile::getProfileName("Tester"), "Tester");
	});
}

// A folder holding the main file's name counts as a missing file: the backup loads with its own
// log line, and the folder is left as it is.
TEST_F(ProfileTest, AFolderInThePlaceOfTheFileLoadsTheBackupAsForAMissingFile)
{
	ASSERT_EQ(Profile::create("Tester"), "Tester");
	const std::string main = this->user + "Tester/vars.diff";
	// The backup is a whole copy of the freshly created file, so loading it must succeed.
	ASSERT_TRUE(quarn::File::copy(main, main + ".backup"));
	const std::string bytes = this->read("Tester/vars.diff.backup");
	ASSERT_TRUE(quarn::File::remove(main));
	// The folder at the main file's name holds an entry, so it cannot be removed or renamed by
	// mistake without the test noticing.
	ASSERT_TRUE(qdir::create(main + "/inside"));
	{
		kelmtest::LogCapture log(kelmtest::LogCapture::Options{ "kelm", false, false });
		// change succeeds, loading from the backup.
		ASSERT_EQ(changeError("Tester"), "<loaded>");
		// The log says "is a folder", never "missing" or "damaged".
		EXPECT_EQ(log.count("Profile '" + main + "' is a folder, not a file, loading its backup"), 1) << testing::PrintToString(log.lines());
		EXPECT_EQ(log.count("missing"), 0) << testing::PrintToString(log.lines());
		EXPECT_EQ(log.count("damaged"), 0) << testing::PrintToString(log.lines());
	}
	// The state now belongs to Tester, proving the backup was really loaded.
	EXPECT_EQ(VariableDictionary::system().get("profile_dir").value, "Tester");
	EXPECT_EQ(qdir::entries(this->user + "Tester"), (qarray<qstr>{ "vars.diff", "vars.diff.backup" }));
	// The folder and what it holds stay; the load does not clear the name for its next save.
	EXPECT_TRUE(qdir::exists(main + "/inside", true));
	EXPECT_EQ(this->read("Tester/vars.diff.backup"), bytes);

	// Both names taken: no file to load, and nothing is moved (the listing names both).
	ASSERT_TRUE(quarn::File::remove(main + ".backup"));
	// Now both names are folders and no file remains to load.
	ASSERT_TRUE(qdir::create(main + ".backup"));
	Profile* current = Session::profile;
	const std::string loaded = changeError("Tester");
	// Both names taken gives the same "file not found" message as a missing backup.
	EXPECT_NE(loaded.find("ERROR: unable to load profile from backup file 'Tester', file not found!"), std::string::npos) << loaded;
	EXPECT_EQ(Session::profile, current);
	// The failed change leaves both folders in place.
	EXPECT_EQ(qdir::entries(this->user + "Tester"), (qarray<qstr>{ "vars.diff", "vars.diff.backup" }));
}

// A whole file whose reads fail must be reported as unreadable with EIO, not taken for damaged and
// renamed aside; the backup, though whole, is not used in its place.
TEST_F(ProfileTest, AFileWhoseReadsFailIsNotTakenForADamagedOne)
{
	ASSERT_EQ(Profile::create("Tester"), "Tester");
	const std::string main = this->user + "Tester/vars.diff";
	ASSERT_TRUE(quarn::File::copy(main, main + ".backup"));
	const std::string bytes = this->read("Tester/vars.diff");
	// The expected cause uses the platform's EIO wording.
	const std::string cause = std::string("it cannot be read: ") + strerror(EIO);
	Profile* current = Session::profile;
	kelmtest::LogCapture log(kelmtest::LogCapture::Options{ "kelm", false, false });
	{
		// Whole, but its reads fail from the first byte on, as on a failing disk.
		kelmtest::FailingReads failing(main);
		// Only the backup would load, so the profile is left out of the list, as with the mode 000
		// file.
		EXPECT_EQ(Profile::getProfileName("Tester"), "") << "only its backup would load, and that may be older";
		EXPECT_EQ(log.count("Profile 'Tester' does not load and is left out of the list: '" + main + "' (" + cause + "); nothing was moved"), 1)
			<< testing::PrintToString(log.lines());
		const std::string loaded = changeError("Tester");
		EXPECT_NE(loaded.find("ERROR: unable to load profile 'Tester', '" + main + "' (" + cause + ")!"), std::string::npos) << loaded;
		// The failure counter shows that the listing and the load each tried to read the main
		// file.
		EXPECT_GE(failing.reached(), 2) << "the listing and the load each met the failure";
	}
	EXPECT_EQ(Session::profile, current) << "the current profile stays";
	// No "damaged" line appears, so no checksum failure was reported for bytes that were never
	// read.
	EXPECT_EQ(log.count("damaged"), 0) << testing::PrintToString(log.lines());
	EXPECT_EQ(qdir::entries(this->user + "Tester"), (qarray<qstr>{ "vars.diff", "vars.diff.backup" }));
	// The file stays under its own name with its bytes intact.
	EXPECT_EQ(this->read("Tester/vars.diff"), bytes) << "the file is where it was, as it was";
}

// After the first save, each save copies the previous file to the backup before writing. A load
// whose main file fails its checksum uses the backup and sets the damaged file aside as .broken,
// or as .broken.2 when .broken is taken. A load with no usable file throws and moves nothing.
TEST_F(ProfileTest, SavesKeepThePreviousFileAsBackupAndLoadFallsBackToIt)
{
	std::string folder = Profile::create("Tester");
	ASSERT_TRUE(Profile::change(folder));
	EXPECT_EQ(Session::profile->getName(), "Tester");
	EXPECT_EQ(Session::profile->getFolderName(), "Tester");
	EXPECT_EQ(VariableDictionary::system().get("profile_dir").value, "Tester");

	// A save with no change since the last one writes nothing and returns false.
	EXPECT_FALSE(Session::profile->saveToFile()) << "nothing changed";
	this->setGold("5");
	EXPECT_TRUE(Session::profile->saveToFile());
	EXPECT_FALSE(Session::profile->saveToFile()) << "saving twice without a change writes once";
	std::string five = this->read("Tester/vars.diff");
	EXPECT_NE(five.find("gold: 5\n"), std::string::npos);
	this->setGold("7");
	EXPECT_TRUE(Session::profile->saveToFile());
	// The backup is the previous save, gold 5, while the main file now holds gold 7.
	EXPECT_EQ(this->read("Tester/vars.diff.backup"), five) << "the backup holds the previous save";

	// One byte changed in the main file: the backup loads, with the warning naming the file.
	std::string seven = this->read("Tester/vars.diff");
	std::string broken = seven;
	// The byte before the final newline is changed, so the file keeps its shape but its checksum
	// no longer matches.
	broken[broken.size() - 2] = '8';
	// An atomic write makes sure the load sees either the old file or the broken one, never a
	// half-written mix.
	ASSERT_TRUE(quarn::File::writeAtomically(this->user + "Tester/vars.diff", broken));
	{
		kelmtest::LogCapture log(kelmtest::LogCapture::Options{ "kelm", false, false });
		// Gold is set to 1 first, so the later check of 5 proves the value came from the backup.
		this->setGold("1");
		delete Session::profile;
		// A fresh placeholder stands in for the state at start-up before the profile is loaded
		// again.
		Session::profile = new DummyProfile();
		ASSERT_TRUE(Profile::change("Tester"));
		EXPECT_TRUE(log.contains("WARNING: profile '" + this->user + "Tester/vars.diff' is corrupt, attempting to load from backup"));
		// The damaged file is kept for a person to look at, where no save takes its name.
		EXPECT_TRUE(log.contains("Profile file '" + this->user + "Tester/vars.diff' is damaged (its checksum does not match); the backup was loaded and the file is kept as '" +
			this->user + "Tester/vars.diff.broken'")) << testing::PrintToString(log.lines());
	}
	// The backup held gold 5, so that value is the one loaded.
	EXPECT_EQ(this->gold(), "5");
	// The damaged bytes are kept unchanged under the .broken name.
	EXPECT_EQ(this->read("Tester/vars.diff.broken"), broken);
	// The next save keeps the good backup instead of copying the broken file over it.
	this->setGold("9");
	EXPECT_TRUE(Session::profile->saveToFile());
	// The backup still holds gold 5: the damaged file was set aside, so this save had nothing to
	// copy and left the good backup as it was.
	EXPECT_EQ(this->read("Tester/vars.diff.backup"), five);
	EXPECT_NE(this->read("Tester/vars.diff").find("gold: 9\n"), std::string::npos);
	EXPECT_EQ(this->read("Tester/vars.diff.broken"), broken);
	// Damaged again: the file set aside before stays as it is.
	ASSERT_TRUE(quarn::File::writeAtomically(this->user + "Tester/vars.diff", std::string("gold: 2\n")));
	ASSERT_TRUE(Profile::change("Tester"));
	EXPECT_EQ(this->read("Tester/vars.diff.broken"), broken);
	// ".broken" is taken, so the second damaged file gets ".2" added rather than replacing the
	// first.
	EXPECT_EQ(this->read("Tester/vars.diff.broken.2"), "gold: 2\n");

	struct Case
	{
		bool mainWhole;
		bool backupPresent;
		bool backupWhole;
		const char* error;
	};
	// Both cases use a main file whose checksum line does not match. The backup is absent in the
	// first case and also fails its checksum in the second.
	const Case cases[] = {
		{ false, false, false, "ERROR: unable to load profile from backup file 'Tester', file not found!" },
		{ false, true, false, "ERROR: unable to load profile from backup file 'Tester', backup file is corrupt!" },
	};
	for (const Case& c : cases)
	{
		ASSERT_TRUE(quarn::File::writeAtomically(this->user + "Tester/vars.diff", std::string("crc: 1\ngold: 3\n")));
		// The backup is removed in each round and only written again when the case has one.
		quarn::File::remove(this->user + "Tester/vars.diff.backup");
		if (c.backupPresent)
		{
			ASSERT_TRUE(quarn::File::writeAtomically(this->user + "Tester/vars.diff.backup", std::string("crc: 2\ngold: 4\n")));
		}
		Profile* current = Session::profile;
		try
		{
			Profile::change("Tester");
			ADD_FAILURE() << c.error;
		}
		catch (const quarn::exception& e)
		{
			EXPECT_NE(e.getMessage().find(c.error), std::string::npos) << e.getMessage();
		}
		// A failed change keeps the profile that was current before it.
		EXPECT_EQ(Session::profile, current) << "the current profile stays";
		// A load that fails does not rename the main file aside.
		EXPECT_EQ(this->read("Tester/vars.diff"), "crc: 1\ngold: 3\n") << "a load that fails moves nothing";
	}
}

// change and remove accept only a single folder name inside the user data folder, so every entry
// here throws. These include empty names, dot names, separators of either kind, absolute paths, a
// space and the achievements folder.
TEST_F(ProfileTest, ScriptGivenFoldersMustBeOneProfileFolder)
{
	Profile::create("Tester");
	// A file in the game's own folder is there to show that no refused path led a remove outside
	// the user data folder.
	this->writeFile("home/keep.txt", "x");
	const char* refused[] = { "", ".", "..", "../Tester", "Tester/..", "a/b", "a\\b", "vardis", "two words", "/tmp" };
	for (const char* folder : refused)
	{
		EXPECT_THROW(Profile::change(folder), quarn::exception) << folder;
		EXPECT_THROW(Profile::remove(folder), quarn::exception) << folder;
	}
	EXPECT_TRUE(quarn::File::exists(this->folder + "/home/keep.txt"));
	// The achievements folder survives the removal attempts made under its name.
	EXPECT_TRUE(qdir::exists(this->user + "vardis", true));
	EXPECT_TRUE(qdir::exists(this->user + "Tester", true));
	try
	{
		// A name of a single space is reported as an empty name, not as a refused folder.
		Profile::remove(" ");
		FAIL();
	}
	catch (const quarn::exception& e)
	{
		EXPECT_NE(e.getMessage().find("Unabel to remove profile, profile name is empty!"), std::string::npos);
	}
}

// Removing the current profile deletes its folder and its achievements profile, and puts the
// placeholder back as current.
TEST_F(ProfileTest, RemovingTheCurrentProfileFallsBackToThePlaceholder)
{
	Profile::change(Profile::create("Tester"));
	ASSERT_TRUE(vardis::profileExists("Tester"));
	this->setGold("3");
	Profile::remove("Tester");
	EXPECT_NE(dynamic_cast<DummyProfile*>(Session::profile), nullptr);
	EXPECT_FALSE(qdir::exists(this->user + "Tester", true));
	EXPECT_FALSE(vardis::profileExists("Tester"));
}

TEST_F(ProfileTest, ResetKeepsTheProfileAndVariablesAddedLaterJoinTheSnapshot)
{
	// reset puts the variables back to the defaults frozen in SetUp, but keeps the ones that say
	// which profile and scene are current.
	Profile::change(Profile::create("Tester"));
	VariableDictionary::system().get("active_scene").set("intro.hall", true);
	this->setGold("6");
	Profile::reset();
	// The default for gold was frozen as "0" by the fixture.
	EXPECT_EQ(this->gold(), "0");
	EXPECT_EQ(VariableDictionary::system().get("profile_dir").value, "Tester");
	EXPECT_EQ(VariableDictionary::system().get("active_scene").value, "intro.hall");

	// A difference file may add a variable after the snapshot was taken.
	this->writeFile("data/extra.diff", "crc: ignore\nlate: 1\ngold: 2\n");
	// The diff file brings in "late", which did not exist when the defaults and the profile's last
	// sync were taken, and sets gold as well.
	Profile::loadDiff("data/extra.diff");
	EXPECT_EQ(VariableDictionary::system().get("late").value, "1");
	EXPECT_EQ(VariableDictionary::system().get("profile_dir").value, "Tester");
	// Syncing must take in the new variable rather than fail on a name the last sync does not
	// know.
	EXPECT_NO_THROW(Session::profile->syncVariables());
	EXPECT_EQ(Session::profile->syncedVariables.get("late").value, "1");
	EXPECT_TRUE(Session::profile->saveToFile());
	// The saved file now carries the late variable too.
	EXPECT_NE(this->read("Tester/vars.diff").find("late: 1\n"), std::string::npos);
	// A diff file that does not exist throws.
	EXPECT_THROW(Profile::loadDiff("data/missing.diff"), quarn::exception);
}

// syncVar copies one variable into the synced copy and marks the profile dirty, so the next save
// writes it. revertToLastSync puts back the values of the last sync.
TEST_F(ProfileTest, SingleVariablesSyncAndTheStateRevertsToTheSnapshot)
{
	Profile::change(Profile::create("Tester"));
	this->setGold("4");
	Session::profile->syncVar("gold");
	EXPECT_TRUE(Session::profile->dirty);
	EXPECT_EQ(Session::profile->syncedVariables.get("gold").value, "4");
	try
	{
		// An unknown name throws, and the message names the variable.
		Session::profile->syncVar("silver");
		FAIL();
	}
	catch (const quarn::exception& e)
	{
		EXPECT_NE(e.getMessage().find("Profile::syncVar() failed, var silver not found."), std::string::npos);
	}
	this->setGold("8");
	Session::profile->revertToLastSync();
	// 8 was set after the sync of 4, so reverting gives 4.
	EXPECT_EQ(this->gold(), "4");
}

// syncIfSaveAllowed syncs only when the script's answer reads as the text "1".
TEST_F(ProfileTest, OnlyTheTextOneFromCanSaveGameAllowsTheSync)
{
	Profile::change(Profile::create("Tester"));
	struct Case
	{
		const char* answer;
		bool synced;
	};
	// Both the number 1 and the string '1' give "1". Boolean true, 0, a second return value and
	// nil do not.
	const Case cases[] = { { "1", true }, { "'1'", true }, { "true", false }, { "0", false }, { "1, 1", false }, { "nil", false } };
	// Each case sets gold to a new number, 11 to 16, so a sync from an earlier case cannot pass
	// for one from this case.
	int n = 10;
	for (const Case& c : cases)
	{
		LuaInterface::execute(LuaInterface::luaState, std::string("function ui.canSaveGame() return ") + c.answer + " end");
		this->setGold(std::to_string(++n));
		Session::profile->syncIfSaveAllowed();
		EXPECT_EQ(Session::profile->syncedVariables.get("gold").value == std::to_string(n), c.synced) << c.answer;
	}
	// With the script function cleared, the remaining check depends only on the pause.
	LuaInterface::execute(LuaInterface::luaState, "ui.canSaveGame = nil");
	Session::setPaused(true);
	this->setGold("99");
	Session::profile->syncIfSaveAllowed();
	// While the game is paused no sync happens, so the synced gold stays at its earlier value and
	// never becomes 99.
	EXPECT_NE(Session::profile->syncedVariables.get("gold").value, "99") << "no sync while paused";
	// Unpausing restores the state for later tests.
	Session::setPaused(false);
}

// Saves are killed at random points over 200 rounds. After each kill the current file must load
// whole by itself, a full load must give a real gold value, and temporaries must not pile up.
TEST_F(ProfileTest, KilledWhileSavingTheProfileStillLoads)
{
	Profile::change(Profile::create("Tester"));
	this->setGold("1");
	ASSERT_TRUE(Session::profile->saveToFile());
	// The folder holds "vars.diff" and, from the second save on, its backup; a killed save may
	// leave a temporary of each, which the next save removes.
	const std::string folder = this->user + "Tester";
	kelmtest::killWhileWriting(200,
		[&](int, int i) {
			// Each value carries 3000 padding bytes, so each saved file is several thousand bytes
			// long.
			this->setGold(std::to_string(i + 2) + std::string(3000, 'x'));
			Session::profile->saveToFile();
		},
		[&](int round) {
			VariableDictionary whole;
			// The main file alone must load whole, without help from the backup.
			ASSERT_TRUE(whole.loadDiff(folder + "/vars.diff", false, true, true, false)) << "round " << round << ": no whole current file";
			Profile probe("Tester");
			ASSERT_NO_THROW(probe.load()) << "round " << round;
			std::string value = this->gold();
			ASSERT_FALSE(value.empty()) << "round " << round;
			// "0" is the default, so getting it back would mean the saved state was lost.
			ASSERT_NE(value, "0") << "round " << round << ": the state came back empty";
			// At most four entries: the file, its backup and one temporary of each.
			ASSERT_LE(kelmtest::folderEntryCount(folder), 4) << "round " << round << ": temporaries pile up";
		});
}

// A save is killed after each of its write steps in turn. The main file must stay the last whole
// save, the backup must be either the old backup or that save, and a load must give the state
// without a warning.
TEST_F(ProfileTest, KilledAtEveryStepOfASaveTheProfileLoadsWithoutAWarning)
{
	Profile::change(Profile::create("Tester"));
	this->setGold("1");
	ASSERT_TRUE(Session::profile->saveToFile());
	this->setGold("2");
	// Two saves leave both files, with gold 1 in the backup and gold 2 in the main file.
	ASSERT_TRUE(Session::profile->saveToFile());
	const std::string folder = this->user + "Tester/";
	const std::string current = this->read("Tester/vars.diff");
	const std::string backup = this->read("Tester/vars.diff.backup");
	// How many steps one save takes.
	bool saved = false;
	// One full save is run once to count its steps; the loop below then kills at each of them.
	const int steps = kelmtest::stepsOfWrite([&] {
		this->setGold("3");
		saved = Session::profile->saveToFile();
	});
	ASSERT_TRUE(saved);
	// A save has at least five steps, so the loop covers several points in its middle.
	ASSERT_GE(steps, 5);
	for (int call = 1; call <= steps; ++call)
	{
		SCOPED_TRACE("killed at step " + std::to_string(call));
		// Both files are put back before each kill, so each round starts from the same two files.
		ASSERT_TRUE(kelmtest::writeFileBytes(folder + "vars.diff", current));
		ASSERT_TRUE(kelmtest::writeFileBytes(folder + "vars.diff.backup", backup));
		ASSERT_TRUE(kelmtest::killedAtStep(call, [&] {
			this->setGold("4");
			Session::profile->saveToFile();
		}));
		// The current save keeps its name to the last step; the backup is the old one or it.
		EXPECT_EQ(this->read("Tester/vars.diff"), current);
		std::string kept = this->read("Tester/vars.diff.backup");
		EXPECT_TRUE(kept == backup || kept == current) << kept;
		kelmtest::LogCapture log(kelmtest::LogCapture::Options{ "kelm", false, false });
		Profile probe("Tester");
		ASSERT_NO_THROW(probe.load());
		// The load gives gold 2 from the main file, with no warning and no "corrupt" line.
		EXPECT_EQ(this->gold(), "2");
		EXPECT_EQ(log.count("WARNING"), 0) << testing::PrintToString(log.lines());
		EXPECT_EQ(log.count("corrupt"), 0) << testing::PrintToString(log.lines());
		// The next save clears what the killed one left.
		this->setGold(std::to_string(10 + call));
		ASSERT_TRUE(Session::profile->saveToFile());
		// After a whole save, the folder holds only the two files; any temporaries the killed save
		// left are gone.
		EXPECT_EQ(kelmtest::folderEntryCount(folder), 2);
	}

	// A save cut short by an older version left only the backup: the last whole save, no damage.
	quarn::File::remove(folder + "vars.diff");
	kelmtest::LogCapture log(kelmtest::LogCapture::Options{ "kelm", false, false });
	Profile probe("Tester");
	ASSERT_NO_THROW(probe.load());
	EXPECT_EQ(this->gold(), "2");
	EXPECT_TRUE(log.contains("Profile '" + folder + "vars.diff' is missing, loading its backup")) << testing::PrintToString(log.lines());
	EXPECT_EQ(log.count("corrupt"), 0) << testing::PrintToString(log.lines());
}

// Saves fail on a full disk during the write or on a read-only disk at the create. Both files are
// kept as they were, a script's save goes on, the error is said once per run of failures, and a
// later save writes the latest state.
TEST_F(ProfileTest, AFailedSaveKeepsTheSavedFilesSaysSoOnceAndPlayGoesOn)
{
	Profile::change(Profile::create("Tester"));
	const std::string folder = this->user + "Tester/";
	struct Case
	{
		const char* name;
		int error;
		const char* step;
		const char* reason;
	};
	// The step names the call that fails, and the reason is that step followed by strerror's text
	// for the error.
	const Case cases[] = {
		{ "full", ENOSPC, "write", "write: No space left on device" },
		{ "read-only", EROFS, "create", "create: Read-only file system" },
	};
	int n = 0;
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		// Two saves that work give both files known contents before the failures start.
		this->setGold(std::to_string(++n));
		ASSERT_TRUE(Session::profile->saveToFile());
		this->setGold(std::to_string(++n));
		ASSERT_TRUE(Session::profile->saveToFile());
		const std::string current = this->read("Tester/vars.diff");
		const std::string backup = this->read("Tester/vars.diff.backup");
		kelmtest::LogCapture log(kelmtest::LogCapture::Options{ "kelm", false, false });
		{
			kelmtest::WriteFailure failure(c.error, c.step);
			// Two failing saves in a row: each returns false, records the reason and leaves the
			// profile dirty.
			for (int i = 0; i < 2; ++i)
			{
				this->setGold(std::to_string(++n));
				EXPECT_FALSE(Session::profile->saveToFile());
				EXPECT_EQ(std::string(Session::profile->saveError), c.reason);
				EXPECT_TRUE(Session::profile->dirty) << "the next save tries again";
			}
			// A script's save goes on with the script: a full disk is no script fault.
			EXPECT_NO_THROW(LuaInterface::execute(LuaInterface::luaState, "profile.save()"));
		}
		EXPECT_EQ(log.count("ERROR: Progress could not be saved: '" + folder + "vars.diff' could not be written (" + c.reason +
			"); the last save is kept."), 1) << testing::PrintToString(log.lines());
		// Only one ERROR line for the two failures in a row.
		EXPECT_EQ(log.count("ERROR"), 1) << "said once: " << testing::PrintToString(log.lines());
		// The backup and the main file are byte for byte as before the failures.
		EXPECT_EQ(this->read("Tester/vars.diff.backup"), backup);
		EXPECT_EQ(this->read("Tester/vars.diff"), current);
		// Once the disk takes it again, the latest state is saved; a later failure is said again.
		ASSERT_TRUE(Session::profile->saveToFile());
		// A save that works clears the recorded reason.
		EXPECT_EQ(std::string(Session::profile->saveError), "");
		// n is the value set before the last failure, so the saved file holds the newest state,
		// not the one from before the failures.
		EXPECT_NE(this->read("Tester/vars.diff").find("gold: " + std::to_string(n) + "\n"), std::string::npos);
		// A new failure after a success is logged again, making two such lines in this capture.
		kelmtest::WriteFailure failure(ENOSPC, "write");
		this->setGold(std::to_string(++n));
		EXPECT_FALSE(Session::profile->saveToFile());
		EXPECT_EQ(log.count("ERROR: Progress could not be saved"), 2);
	}
	// With error 0 and no step, the save after the loop must work.
	kelmtest::WriteFailure none(0, nullptr);
	ASSERT_TRUE(Session::profile->saveToFile());
}

// The failure message says the last save is kept only while some whole save of the profile is left
// on disk; otherwise it says none is left to load.
TEST_F(ProfileTest, AFailedSaveSaysTheLastSaveIsKeptOnlyWhileThereIsOne)
{
	Profile::change(Profile::create("Tester"));
	const std::string folder = this->user + "Tester/";
	const std::string full = "write: No space left on device";
	// Kept while either file remains, as the cases show: both files, the main file alone, or the
	// backup alone.
	const std::string kept = "; the last save is kept.";
	const std::string none = "; no earlier save of it is left to load.";
	// Each removal is asserted, so a case never runs against files it did not set up.
	auto remove = [&](const char* name) { ASSERT_TRUE(quarn::File::remove(folder + name)) << name; };
	struct Case
	{
		const char* what;
		// Leaves the two saved files as the case has them.
		std::function<void()> make;
		std::string reason;
		std::string said;
	};
	const Case cases[] = {
		{ "both", [] {}, full, kept },
		{ "the backup alone", [&] { remove("vars.diff"); }, full, kept },
		{ "the file alone", [&] { remove("vars.diff.backup"); }, full, kept },
		{ "neither", [&] { remove("vars.diff"); remove("vars.diff.backup"); }, full, none },
		{ "a damaged file alone", [&] {
			 // With the backup gone and a main file that has no checksum line, nothing whole
			 // remains to load.
			 remove("vars.diff.backup");
			 ASSERT_TRUE(kelmtest::writeFileBytes(folder + "vars.diff", "gold: 9\n"));
		 }, full, none },
		{ "no folder, and none can be made", [&] {
			 // The folder is replaced by a plain file, so the save cannot make the folder and the
			 // reason changes.
			 ASSERT_TRUE(qdir::remove(folder));
			 ASSERT_TRUE(kelmtest::writeFileBytes(this->user + "Tester", "in the folder's place"));
		 }, "its folder cannot be made", none },
	};
	int n = 0;
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		// Saves that work: both files whole, and the next failure is said.
		for (int i = 0; i < 2; ++i)
		{
			this->setGold(std::to_string(++n));
			ASSERT_TRUE(Session::profile->saveToFile());
		}
		c.make();
		kelmtest::LogCapture log(kelmtest::LogCapture::Options{ "kelm", false, false });
		{
			kelmtest::WriteFailure failure(ENOSPC, "write");
			this->setGold(std::to_string(++n));
			EXPECT_FALSE(Session::profile->saveToFile());
		}
		// The full message has the reason in brackets, then the ending the case expects.
		EXPECT_EQ(log.count("ERROR: Progress could not be saved: '" + folder + "vars.diff' could not be written (" + c.reason + ")" + c.said), 1)
			<< testing::PrintToString(log.lines());
		// This removes the plain file the last case left at the folder's name; the folder is then
		// made again, and it already exists for the other cases.
		quarn::File::remove(this->user + "Tester");
		qdir::create(folder);
	}
}

// Root writes in any folder, so an ordinary user checks it: a user folder that takes no new
// file (mode 500) keeps no settings, while the profile's own folder still takes its saves.
TEST_F(ProfileTest, AUserFolderThatTakesNoFileLosesTheSettingsAloneWhenTheProfileFolderTakesItsSaves)
{
	// The user data folder is set to mode 500 after Tester's folder is made. Settings, which need
	// a new file in the user folder, cannot be kept, while saves into the profile's own folder
	// still work.
	kelmtest::runUnprivileged([&](const std::string& folder) {
		Session::userFolder = folder + "/user/";
		this->user = Session::userFolder;
		ASSERT_TRUE(qdir::create(this->user));
		ASSERT_TRUE(Profile::change(Profile::create("Tester")));
		// Mode 500 allows reading and entering the user folder but not making new entries in it;
		// the Tester folder keeps its own permissions.
		ASSERT_EQ(chmod(this->user.c_str(), 0500), 0);
		kelmtest::LogCapture log(kelmtest::LogCapture::Options{ "kelm", false, false });
		// What the save key does: the settings, then the progress.
		EXPECT_FALSE(Session::saveUserConfig());
		// A change is made so the progress save has something to write.
		this->setGold("2");
		EXPECT_TRUE(Session::profile->saveToFile());
		// The settings error names the file, the folder and EACCES.
		EXPECT_EQ(log.count("ERROR: Settings cannot be kept: '" + this->user + "kelm.cfg' could not be written, nothing can be written in the user folder '" +
					  this->user + "' (" + strerror(EACCES) + ")."),
			1)
			<< testing::PrintToString(log.lines());
		// "rogress" matches both "Progress" and "progress", so no line about progress appears at
		// all.
		EXPECT_EQ(log.count("rogress"), 0) << "progress is kept: " << testing::PrintToString(log.lines());
		EXPECT_EQ(log.count("Profile saved!"), 1) << testing::PrintToString(log.lines());
		EXPECT_NE(this->read("Tester/vars.diff").find("gold: 2\n"), std::string::npos);
		// Write permission is put back so the unprivileged run's folder can be removed.
		ASSERT_EQ(chmod(this->user.c_str(), 0700), 0);
	});
}

// While a folder holds the main file's name, each save goes to the backup name, which the next
// load takes. A warning is logged once and the folder's contents stay. When the backup name is
// also a folder the save fails with the rename's error.
TEST_F(ProfileTest, AFolderInThePlaceOfTheFileStaysAndEverySaveGoesWhereTheNextStartLoadsIt)
{
	Profile::change(Profile::create("Tester"));
	const std::string folder = this->user + "Tester/";
	const std::string main = folder + "vars.diff";
	this->setGold("1");
	ASSERT_TRUE(Session::profile->saveToFile());
	// Whatever a folder in the file's place holds is the player's.
	ASSERT_TRUE(quarn::File::remove(main));
	// The folder is made at the main file's name and holds a file of the player's, which must
	// survive.
	ASSERT_TRUE(qdir::create(main));
	ASSERT_TRUE(kelmtest::writeFileBytes(main + "/notes.txt", "mine"));
	kelmtest::LogCapture log(kelmtest::LogCapture::Options{ "kelm", false, false });
	// Two saves in a row both work, and each one's value ends up in the backup.
	for (int gold = 2; gold <= 3; ++gold)
	{
		this->setGold(std::to_string(gold));
		EXPECT_TRUE(Session::profile->saveToFile()) << gold;
		EXPECT_EQ(std::string(Session::profile->saveError), "") << gold;
		EXPECT_NE(this->read("Tester/vars.diff.backup").find("gold: " + std::to_string(gold) + "\n"), std::string::npos) << gold;
	}
	// The warning is logged once for both saves.
	EXPECT_EQ(log.count("WARNING: Profile file '" + main + "' is a folder, left as it is; progress is saved as '" + main + ".backup', which the next start loads"), 1)
		<< "said once: " << testing::PrintToString(log.lines());
	EXPECT_EQ(log.count("ERROR"), 0) << testing::PrintToString(log.lines());
	// Still just the folder and the backup: no temporaries and nothing renamed.
	EXPECT_EQ(qdir::entries(folder), (qarray<qstr>{ "vars.diff", "vars.diff.backup" }));
	EXPECT_EQ(this->read("Tester/vars.diff/notes.txt"), "mine");

	// A restart continues from the last save.
	delete Session::profile;
	// A fresh placeholder and gold reset to 0 stand in for a restart; loading Tester then gives 3
	// from the backup.
	Session::profile = new DummyProfile();
	this->setGold("0");
	ASSERT_TRUE(Profile::change("Tester"));
	EXPECT_EQ(this->gold(), "3");
	// The profile is still listed, since its backup loads.
	EXPECT_TRUE(Profile::getProfiles().hasKey("Tester"));

	// The backup's name taken by a folder too: nothing is moved, and the save says why.
	ASSERT_TRUE(quarn::File::remove(main + ".backup"));
	// Both names are now folders, so the rename of the new save has no place to go.
	ASSERT_TRUE(qdir::create(main + ".backup"));
	this->setGold("4");
	EXPECT_FALSE(Session::profile->saveToFile());
	// The reason is the rename step with the EISDIR wording.
	EXPECT_EQ(std::string(Session::profile->saveError), "rename: Is a directory");
	// No earlier save is left to load, since both names are folders.
	EXPECT_EQ(log.count("ERROR: Progress could not be saved: '" + main + "' could not be written (rename: Is a directory); no earlier save of it is left to load."), 1)
		<< testing::PrintToString(log.lines());
	EXPECT_EQ(qdir::entries(folder), (qarray<qstr>{ "vars.diff", "vars.diff.backup" }));
	EXPECT_EQ(this->read("Tester/vars.diff/notes.txt"), "mine");
}

// A second thread keeps swapping the main file's name between a whole copy and a FIFO. Loads and
// direct reads must never block on the FIFO. Some loads must succeed, and some must be refused
// with a message naming the file as a FIFO.
TEST_F(ProfileTest, AFifoThatTakesTheFilesPlaceWhileItIsReadIsRefusedWithoutWaiting)
{
	ASSERT_EQ(Profile::create("Tester"), "Tester");
	const std::string main = this->user + "Tester/vars.diff";
	ASSERT_TRUE(quarn::File::copy(main, main + ".backup"));
	// The file and a FIFO under names of their own, linked in turn into the file's place by
	// another thread: a read that asks about the name before it opens it meets the FIFO at
	// the open sooner or later, and a plain open of a FIFO waits for a writer.
	const std::string file = this->user + "file";
	const std::string fifo = this->user + "fifo";
	ASSERT_TRUE(quarn::File::copy(main, file));
	ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
	std::atomic<bool> reading(true);
	// Each turn links the FIFO or the file under "fresh" and renames it over the main file. rename
	// replaces the name in one step, so the main name always points at one or the other.
	std::thread swapper([&]() {
		const std::string fresh = this->user + "fresh";
		for (int turn = 0; reading; ++turn)
		{
			::unlink(fresh.c_str());
			// Even turns link the FIFO and odd turns the file; a failed link skips that turn's
			// rename.
			if (::link((turn % 2 == 0 ? fifo : file).c_str(), fresh.c_str()) == 0)
			{
				std::rename(fresh.c_str(), main.c_str());
			}
		}
	});
	int loaded = 0;
	int refused = 0;
	kelmtest::LogCapture log(kelmtest::LogCapture::Options{ "kelm", false, false });
	// inTime is false if the body waited on the FIFO, which would hang without a writer.
	const bool inTime = kelmtest::endsWithoutWaiting(fifo, [&]() {
		for (int round = 0; round < 300; ++round)
		{
			Profile probe("Tester");
			try
			{
				probe.load();
				++loaded;
			}
			catch (const quarn::exception& e)
			{
				// A refusal is counted only when the message names the main file and calls it a
				// FIFO; other failures, such as meeting a changing name, are not counted.
				refused += (e.getMessage().find("'" + main + "' (it cannot be read: a FIFO, not a regular file)") != std::string::npos);
			}
			VariableDictionary scratch;
			try
			{
				// A direct diff load on the same name must not block either; its exceptions are
				// expected and ignored.
				scratch.loadDiff(main, true, true, true, false);
			}
			catch (const quarn::exception&)
			{
			}
		}
	});
	// The swapper is stopped and joined before the checks, so the shared name stops changing.
	reading = false;
	swapper.join();
	EXPECT_TRUE(inTime) << "a read waited on the FIFO in the file's place";
	EXPECT_GT(loaded, 0);
	// Both outcomes must occur: the swap reached the loads, and the FIFO was refused rather than
	// waited on.
	EXPECT_GT(refused, 0) << "the FIFO is refused, naming the file and what it is";
}

// The whole user data folder is deleted during play; the next save makes the profile folder again,
// warns once, and writes a file that loads.
TEST_F(ProfileTest, AProfileFolderDeletedWhilePlayingIsMadeAgainAtTheNextSave)
{
	Profile::change(Profile::create("Tester"));
	this->setGold("1");
	ASSERT_TRUE(Session::profile->saveToFile());
	qdir::remove(this->user);
	kelmtest::LogCapture log(kelmtest::LogCapture::Options{ "kelm", false, false });
	this->setGold("2");
	ASSERT_TRUE(Session::profile->saveToFile()) << testing::PrintToString(log.lines());
	// The warning names the profile folder that was made again.
	EXPECT_TRUE(log.contains("WARNING: Profile folder '" + this->user + "Tester' was gone; made it again"));
	Profile probe("Tester");
	probe.load();
	// The save after the deletion is the one that loads: gold 2.
	EXPECT_EQ(this->gold(), "2");
}

// While creates fail with EROFS, create still returns a folder name but leaves no folder. The
// profile plays from its defaults and its saves fail with one error. Once writes work again, the
// next save makes the folder and writes the latest state.
TEST_F(ProfileTest, AProfileThatCannotBeWrittenPlaysFromItsDefaultsAndSavesOnceItCan)
{
	kelmtest::LogCapture log(kelmtest::LogCapture::Options{ "kelm", false, false });
	std::string folder;
	{
		kelmtest::WriteFailure failure(EROFS, "create");
		// 7 is set before create, so getting "0" after the change proves the defaults were loaded,
		// not the state before.
		this->setGold("7");
		folder = Profile::create("Tester");
		EXPECT_EQ(folder, "Tester");
		EXPECT_FALSE(qdir::exists(this->user + "Tester", true)) << "no empty folder is left";
		ASSERT_NO_THROW(Profile::change(folder));
		EXPECT_EQ(Session::profile->getName(), "Tester");
		// The new profile starts from the frozen defaults.
		EXPECT_EQ(this->gold(), "0") << "a new profile starts from the defaults";
		this->setGold("3");
		EXPECT_FALSE(Session::profile->saveToFile());
		EXPECT_FALSE(qdir::exists(this->user + "Tester", true)) << "nor after a save";
	}
	// One ERROR line: the create and the failed save together are said once.
	EXPECT_EQ(log.count("ERROR"), 1) << testing::PrintToString(log.lines());
	EXPECT_TRUE(log.contains("ERROR: Progress cannot be kept: profile '" + this->user + "Tester' could not be written (create: Read-only file system); "
		"the game plays on without saving.")) << testing::PrintToString(log.lines());
	// The name whose folder could not be written stays taken for the run, so a second create gets
	// a hashed folder.
	EXPECT_EQ(Profile::create("Tester"), "Tester3822D8") << "its name stays taken for the run";
	// With the failure scope ended, this save makes the folder and writes gold 3, the value set
	// while writes were failing.
	ASSERT_TRUE(Session::profile->saveToFile());
	EXPECT_EQ(Profile::getProfileName("Tester"), "Tester");
	EXPECT_NE(this->read("Tester/vars.diff").find("gold: 3\n"), std::string::npos);
}
