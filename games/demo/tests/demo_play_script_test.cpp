// The README's commands as a person runs them: the play command again and again (with nothing
// changed it asks the package database once, configures nothing and leaves what is up to date
// to the build, then starts the player in the game's folder), and the dependency script on a
// machine that lacks packages. The system tools they call are stand-ins on a PATH of the test's
// own that note each call and answer as the real tools do, exit status and messages included.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FileBytes.h"
#include "TestFiles.h"

namespace fs = std::filesystem;

namespace
{
	void writeFile(const std::string& path, const std::string& text, bool program = false)
	{
		fs::create_directories(fs::path(path).parent_path());
		std::ofstream(path, std::ios::binary) << text;
		if (program)
		{
			chmod(path.c_str(), 0755);
		}
	}

	std::vector<std::string> linesOf(const std::string& text)
	{
		std::vector<std::string> lines;
		std::istringstream in(text);
		for (std::string line; std::getline(in, line);)
		{
			lines.push_back(line);
		}
		return lines;
	}

	int countStarting(const std::vector<std::string>& lines, const std::string& start)
	{
		int count = 0;
		for (const std::string& line : lines)
		{
			count += (line.rfind(start, 0) == 0 ? 1 : 0);
		}
		return count;
	}

	const fs::path sourceRoot()
	{
		return fs::path(KELM_DEMO_SOURCE).parent_path().parent_path();
	}

	// The file another program's lock of the package system is on.
	enum class LockedFile
	{
		// This system's own.
		Ours,
		// This system's own, which a holder in another mount namespace sees at another path
		// (the system's folders bound into a container at /host).
		OursSeenElsewhere,
		// A container's own file at the same path, on our file system.
		Containers,
		// A container's own file at the same path, on a file system of its own (an overlay)
		// where its inode number is that of ours.
		ContainersOnItsOwnDevice,
	};

	// What findmnt does on the machine.
	enum class Findmnt
	{
		Finds,
		Missing,
		// As in a chroot whose root is not a mount point: the mount table has no line for the
		// lock files' folders.
		FindsNoMount,
	};

	// The file as the kernel's lock table names it, "MAJOR:MINOR INODE" in decimal as lslocks
	// prints it: the table's own line for a lock taken on it for the while. "" when that fails.
	std::string lockTableName(const std::string& path)
	{
		struct stat file{};
		const int descriptor = open(path.c_str(), O_RDWR | O_CLOEXEC);
		struct flock lock{};
		lock.l_type = F_WRLCK;
		lock.l_whence = SEEK_SET;
		if (descriptor < 0 || fstat(descriptor, &file) != 0 || fcntl(descriptor, F_SETLK, &lock) != 0)
		{
			if (descriptor >= 0)
			{
				close(descriptor);
			}
			return "";
		}
		// "1: POSIX  ADVISORY  WRITE 4711 fe:00:405102 0 EOF", the device's numbers in hex.
		std::string name;
		std::ifstream table("/proc/locks");
		for (std::string line; name.empty() && std::getline(table, line);)
		{
			std::istringstream words(line);
			std::vector<std::string> word{ std::istream_iterator<std::string>(words), std::istream_iterator<std::string>() };
			for (size_t i = 1; i < word.size(); ++i)
			{
				const size_t first = word[i].find(':'), last = word[i].rfind(':');
				if (first == std::string::npos || first == last || word[i - 1] != std::to_string(getpid()) ||
					word[i].substr(last + 1) != std::to_string(file.st_ino))
				{
					continue;
				}
				name = std::to_string(std::stoul(word[i].substr(0, first), nullptr, 16)) + ":" +
					std::to_string(std::stoul(word[i].substr(first + 1, last - first - 1), nullptr, 16)) + " " + word[i].substr(last + 1);
			}
		}
		close(descriptor);
		return name;
	}

	// What the machine is like, as the stand-ins tell it.
	struct Machine
	{
		// Packages never installed: the database knows nothing of them.
		std::string missing;
		// Packages removed with their configuration kept: known, but not installed.
		std::string removed;
		// Packages held at their version (apt-mark hold): installed.
		std::string held;
		// The user's id; 0 is root.
		int uid = 0;
		bool hasSudo = true;
		bool hasGermanLocale = true;
		bool hasLslocks = true;
		Findmnt findmnt = Findmnt::Finds;
		// Exit status of "apt-get update": 100 when a source's list cannot be had.
		int updateStatus = 0;
		// Exit status of "apt-get install": 100 when the packages cannot be had.
		int installStatus = 0;
		// A lock of the package system that another program holds ("" for none), and for how
		// many looks of lslocks it stays held, -1 for good. apt's own wait for its lock outlasts
		// every holder but one that holds it for good.
		std::string lockFile;
		int lockLooks = -1;
		LockedFile lockedFile = LockedFile::Ours;
	};

	// The package system's lock files, and a file of another program's locked beside them.
	const char* const systemFiles[] = { "/var/lib/dpkg/lock-frontend", "/var/lib/dpkg/lock", "/var/cache/apt/archives/lock",
		"/var/lib/apt/lists/lock", "/run/cron.pid" };

	// A folder of the test's own: the project's scripts copied into tree/tools, and bin/, the
	// only folder on the scripts' PATH, holding the stand-ins and the few real tools they use.
	// system/ holds this system's copies of the package system's files, container/ a
	// container's.
	class ScriptMachine
	{
	public:
		explicit ScriptMachine(const std::string& name) :
			folder(fs::weakly_canonical(kelmtest::testFolder("demo_play_script") + "/" + name).string()),
			root(folder + "/tree"), calls(folder + "/calls"), system(folder + "/system"), container(folder + "/container")
		{
			fs::remove_all(folder);
			for (const char* script : { "play.sh", "install-deps.sh", "steps.sh" })
			{
				writeFile(root + "/tools/" + script, kelmtest::readFileBytes((sourceRoot() / "tools" / script).string()));
			}
			for (const char* tool : { "bash", "dirname", "sed", "tr", "grep", "nproc", "basename", "cat" })
			{
				const std::string real = findTool(tool);
				EXPECT_FALSE(real.empty()) << tool;
				fs::create_directories(folder + "/bin");
				fs::create_symlink(real, folder + "/bin/" + tool);
			}
			for (const char* file : systemFiles)
			{
				writeFile(system + file, "");
				writeFile(container + file, "");
			}
			// The real ones, on this system's copies of the package system's files.
			for (const char* tool : { "stat", "findmnt" })
			{
				const std::string real = findTool(tool);
				EXPECT_FALSE(real.empty()) << tool;
				(std::string(tool) == "stat" ? statTool : findmntTool) = "#!/bin/sh\n"
					"for word; do\n"
					"  case \"$word\" in /var/lib/dpkg/*|/var/lib/apt/*|/var/cache/apt/*) word='" + system + "'\"$word\" ;; esac\n"
					"  set -- \"$@\" \"$word\"; shift\n"
					"done\n"
					"exec " + real + " \"$@\"\n";
			}
			writeFile(bin("stat"), statTool, true);
			// The kernel's names for the files: the lock table's own, not the scripts' findmnt's.
			for (const char* file : systemFiles)
			{
				systemNames[file] = lockTableName(system + file);
				containerNames[file] = lockTableName(container + file);
				EXPECT_NE(systemNames[file], "") << file;
			}
		}

		// Writes the stand-ins for this machine, runs the command line (words are not quoted:
		// the test's own) and gives its exit status; its output is in out().
		int run(const Machine& machine, const std::string& script, const std::string& arguments)
		{
			// printf, not echo: the shell's echo would expand the "\n" of dpkg-query's format.
			const std::string note = "#!/bin/sh\nprintf '%s\\n' \"$(basename \"$0\") $*\" >> '" + calls + "'\n";
			writeFile(bin("cmake"), note, true);
			writeFile(bin("localedef"), note, true);
			// As the real ones: each lock of the machine a line of its file, "PATH FILE DEVICE
			// INODE PID COMMAND LOOKS": the path its holder sees, the file it is on, that file as
			// the lock table names it, and for how many looks it stays held: each look of
			// lslocks counts every lock down, and a try of apt-get update the lists' lock.
			// apt only waits for a lock on its own file. apt-get update never waits for its
			// lock; apt-get install waits for the dpkg lock only as long as
			// -o DPkg::Lock::Timeout says.
			const std::string locks = folder + "/locks";
			std::string seen = machine.lockFile;
			std::string file = system + machine.lockFile;
			std::string name = systemNames[machine.lockFile];
			switch (machine.lockedFile)
			{
			case LockedFile::Ours: break;
			case LockedFile::OursSeenElsewhere: seen = "/host" + seen; break;
			case LockedFile::Containers:
				file = container + machine.lockFile;
				name = containerNames[machine.lockFile];
				break;
			case LockedFile::ContainersOnItsOwnDevice: name = "4095:1048575" + name.substr(name.find(' ')); break;
			}
			writeFile(locks, "/run/cron.pid " + system + "/run/cron.pid " + systemNames["/run/cron.pid"] + " 612 cron -1\n" +
				(machine.lockFile.empty() ? "" : seen + " " + file + " " + name + " 4711 unattended-upgr " + std::to_string(machine.lockLooks) + "\n"));
			// Of this system's files' file system.
			const std::string& cron = systemNames["/run/cron.pid"];
			const std::string ourDevice = cron.substr(0, cron.find(' '));
			const std::string holder =
				"holder() { while read -r path file device inode pid command looks; do\n"
				"  [ \"$file\" = '" + system + "'\"$1\" ] && [ \"$device\" = '" + ourDevice + "' ] && [ \"$looks\" != 0 ] && { echo \"$pid ($command)\"; return 0; }\n"
				"done < '" + locks + "'; return 1; }\n"
				"looked() { : > '" + locks + ".next'; while read -r path file device inode pid command looks; do\n"
				"  [ \"$file\" = '" + system + "'\"$1\" ] && [ \"$looks\" -gt 0 ] && looks=$((looks - 1))\n"
				"  echo \"$path $file $device $inode $pid $command $looks\" >> '" + locks + ".next'\n"
				"done < '" + locks + "'; cat '" + locks + ".next' > '" + locks + "'; }\n";
			writeFile(bin("apt-get"), note + holder +
				"if [ \"$1\" = update ]; then\n"
				"  if h=$(holder /var/lib/apt/lists/lock); then\n"
				"    looked /var/lib/apt/lists/lock\n"
				"    echo \"E: Could not get lock /var/lib/apt/lists/lock. It is held by process $h\" >&2\n"
				"    echo 'E: Unable to lock directory /var/lib/apt/lists/' >&2; exit 100\n"
				"  fi\n"
				"  echo 'Reading package lists...'\n"
				"  [ " + std::to_string(machine.updateStatus) + " = 0 ] && exit 0\n"
				"  echo \"E: The repository 'http://ppa.example.org/gone bookworm Release' does not have a Release file.\" >&2\n"
				"  exit " + std::to_string(machine.updateStatus) + "\n"
				"fi\n"
				"waits=false; case \"$*\" in *DPkg::Lock::Timeout=*) waits=true ;; esac\n"
				"for lock in /var/lib/dpkg/lock-frontend /var/lib/dpkg/lock; do\n"
				"  h=$(holder $lock) || continue\n"
				"  if $waits; then\n"
				"    echo \"Waiting for cache lock: Could not get lock $lock. It is held by process $h...\"\n"
				"    grep -q ' unattended-upgr -1$' '" + locks + "' || { : > '" + locks + "'; continue; }\n"
				"  fi\n"
				"  echo \"E: Could not get lock $lock. It is held by process $h\" >&2\n"
				"  echo \"E: Unable to acquire the dpkg frontend lock ($lock), is another process using it?\" >&2; exit 100\n"
				"done\n"
				"if h=$(holder /var/cache/apt/archives/lock); then\n"
				"  echo \"E: Could not get lock /var/cache/apt/archives/lock. It is held by process $h\" >&2\n"
				"  echo 'E: Unable to lock directory /var/cache/apt/archives/' >&2; exit 100\n"
				"fi\n"
				"[ " + std::to_string(machine.installStatus) + " = 0 ] && exit 0\n"
				"echo 'E: Unable to fetch some archives, maybe run apt-get update or try with --fix-missing?' >&2\n"
				"exit " + std::to_string(machine.installStatus) + "\n", true);
			if (machine.hasLslocks)
			{
				// Every lock of the machine while it is held, in the columns asked for, a file
				// named as the lock table names it.
				writeFile(bin("lslocks"), note +
					"columns= heads=true\n"
					"while [ $# -gt 0 ]; do\n"
					"  case \"$1\" in\n"
					"    -n|--noheadings) heads=false ;;\n"
					"    -r|--raw|-u|--notruncate) ;;\n"
					"    -o|--output) shift; columns=$1 ;;\n"
					"    *) echo \"lslocks: unrecognized option '$1'\" >&2; echo \"Try 'lslocks --help' for more information.\" >&2; exit 1 ;;\n"
					"  esac\n"
					"  shift\n"
					"done\n"
					"[ -n \"$columns\" ] || { echo 'lslocks stand-in: its default columns are not told' >&2; exit 1; }\n"
					"for column in $(echo \"$columns\" | tr , ' '); do\n"
					"  case \"$column\" in\n"
					"    MAJ:MIN|INODE|PID|COMMAND|PATH) ;;\n"
					"    TYPE|SIZE|MODE|M|START|END|BLOCKER) echo \"lslocks stand-in: column $column is not told\" >&2; exit 1 ;;\n"
					"    *) echo \"lslocks: unknown column: $column\" >&2; exit 1 ;;\n"
					"  esac\n"
					"done\n"
					"$heads && echo \"$columns\" | tr , ' '\n"
					": > '" + locks + ".next'\n"
					"while read -r path file device inode pid command looks; do\n"
					"  if [ \"$looks\" != 0 ]; then\n"
					"    line=\n"
					"    for column in $(echo \"$columns\" | tr , ' '); do\n"
					"      case \"$column\" in\n"
					"        MAJ:MIN) value=$device ;; INODE) value=$inode ;; PID) value=$pid ;; COMMAND) value=$command ;; PATH) value=$path ;;\n"
					"      esac\n"
					"      line=\"$line${line:+ }$value\"\n"
					"    done\n"
					"    echo \"$line\"\n"
					"  fi\n"
					"  [ \"$looks\" -gt 0 ] && looks=$((looks - 1))\n"
					"  echo \"$path $file $device $inode $pid $command $looks\" >> '" + locks + ".next'\n"
					"done < '" + locks + "'\n"
					"cat '" + locks + ".next' > '" + locks + "'\n", true);
			}
			else
			{
				fs::remove(bin("lslocks"));
			}
			fs::remove(bin("findmnt"));
			switch (machine.findmnt)
			{
			case Findmnt::Finds: writeFile(bin("findmnt"), findmntTool, true); break;
			case Findmnt::Missing: break;
			// As the real one there: nothing on its output, and status 1.
			case Findmnt::FindsNoMount: writeFile(bin("findmnt"), "#!/bin/sh\nexit 1\n", true); break;
			}
			writeFile(bin("sleep"), note, true);
			if (machine.hasSudo)
			{
				writeFile(bin("sudo"), note + "exec \"$@\"\n", true);
			}
			else
			{
				fs::remove(bin("sudo"));
			}
			writeFile(bin("id"), "#!/bin/sh\n[ \"$1\" = -u ] && { echo " + std::to_string(machine.uid) + "; exit 0; }\nexit 1\n", true);
			writeFile(bin("locale"), std::string("#!/bin/sh\n[ \"$1\" = -a ] || exit 1\nprintf 'C\\nC.utf8\\nPOSIX\\n") +
				(machine.hasGermanLocale ? "de_DE.utf8\\n" : "") + "'\n", true);
			// As the real one: a line for each package it knows, in the format asked; for a
			// name it does not know a message on the error output, and exit status 1.
			writeFile(bin("dpkg-query"), note +
				"status=0\n"
				"for p in \"$@\"; do\n"
				"  case \"$p\" in -*) continue ;; esac\n"
				"  case \" " + machine.missing + " \" in *\" $p \"*) echo \"dpkg-query: no packages found matching $p\" >&2; status=1; continue ;; esac\n"
				"  case \" " + machine.removed + " \" in *\" $p \"*) echo \"$p=deinstall ok config-files\"; continue ;; esac\n"
				"  case \" " + machine.held + " \" in *\" $p \"*) echo \"$p=hold ok installed\"; continue ;; esac\n"
				"  echo \"$p=install ok installed\"\n"
				"done\n"
				"exit $status\n", true);

			fs::remove(calls);
			const std::string command = "env -i HOME='" + folder + "' PATH='" + folder + "/bin' /bin/bash '" + root + "/tools/" + script + "' " +
				arguments + " > '" + folder + "/out' 2>&1";
			const int status = std::system(command.c_str());
			return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
		}

		std::vector<std::string> called() const
		{
			return linesOf(fs::exists(calls) ? kelmtest::readFileBytes(calls) : "");
		}

		std::string out() const
		{
			return kelmtest::readFileBytes(folder + "/out");
		}

		std::string bin(const std::string& tool) const
		{
			return folder + "/bin/" + tool;
		}

		const std::string folder, root, calls, system, container;

	private:
		// The package system's files here and in the container as the lock table names them.
		std::map<std::string, std::string> systemNames, containerNames;
		// The real tools on this system's copies of the package system's files.
		std::string statTool, findmntTool;

		static std::string findTool(const std::string& tool)
		{
			for (const char* place : { "/usr/bin/", "/bin/" })
			{
				if (fs::exists(place + tool))
				{
					return place + tool;
				}
			}
			return "";
		}
	};

	// The install line, apt waiting up to ten minutes for its lock.
	const std::string install = "apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends ";
	// A look at the locks, in whichever columns (the stand-in answers those asked for).
	const std::string look = "lslocks";

	std::string joined(const std::vector<std::string>& lines)
	{
		std::string all;
		for (const std::string& line : lines)
		{
			all += line + "\n";
		}
		return all;
	}
}

TEST(DemoPlayScriptTest, RunAgainItOnlyDoesWhatIsNeeded)
{
	struct Case
	{
		const char* name;
		// The build's settings; none when it was never configured.
		const char* cache;
		// A package the machine never had, or "".
		const char* missing;
		bool configures;
	};
	const char* playing = "CMAKE_BUILD_TYPE:STRING=Release\nKELM_BUILD_DEMO:BOOL=ON\nKELM_BUILD_TESTS:BOOL=OFF\n";
	const Case cases[] = {
		{ "nothing changed", playing, "", false },
		// The test command's optimized build plays as well.
		{ "the tests' optimized build", "CMAKE_BUILD_TYPE:STRING=Release\nKELM_BUILD_DEMO:BOOL=ON\nKELM_BUILD_TESTS:BOOL=ON\n", "", false },
		{ "never configured", nullptr, "", true },
		{ "configured sanitized", "CMAKE_BUILD_TYPE:STRING=Release\nKELM_BUILD_DEMO:BOOL=ON\nKELM_SANITIZE:BOOL=ON\n", "", true },
		{ "configured without the demo", "CMAKE_BUILD_TYPE:STRING=Release\nKELM_BUILD_DEMO:BOOL=OFF\n", "", true },
		{ "a package never installed", playing, "xfonts-base", false },
	};
	int index = 0;
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		ScriptMachine machine("play" + std::to_string(index++));
		const std::string build = machine.root + "/build/release";
		fs::create_directories(build + "/games/demo");
		if (c.cache != nullptr)
		{
			writeFile(build + "/CMakeCache.txt", "CMAKE_HOME_DIRECTORY:INTERNAL=" + machine.root + "\n" + c.cache);
			writeFile(build + "/build.ninja", "");
		}
		writeFile(build + "/player/kelm", "#!/bin/sh\necho \"kelm $(pwd) $*\" >> '" + machine.calls + "'\n", true);

		Machine state;
		state.missing = c.missing;
		ASSERT_EQ(machine.run(state, "play.sh", "--then"), 0) << machine.out();
		const std::vector<std::string> called = machine.called();
		SCOPED_TRACE(joined(called));

		EXPECT_EQ(countStarting(called, "dpkg-query "), 1) << "one query for every package";
		if (*c.missing != '\0')
		{
			// That one alone.
			EXPECT_EQ(std::count(called.begin(), called.end(), install + std::string(c.missing)), 1);
			EXPECT_EQ(countStarting(called, "apt-get -o DPkg::Lock::Timeout=600 install"), 1);
		}
		else
		{
			EXPECT_EQ(countStarting(called, "apt-get"), 0);
		}
		EXPECT_EQ(countStarting(called, "cmake -S"), c.configures ? 1 : 0);
		EXPECT_EQ(countStarting(called, "cmake --build " + build + " "), 1);
		ASSERT_FALSE(called.empty());
		EXPECT_EQ(called.back(), "kelm " + build + "/games/demo --then");
		// Before each long step the person is told what comes.
		const std::string out = machine.out();
		EXPECT_NE(out.find("kelm: building the player and the demo game"), std::string::npos) << out;
		EXPECT_EQ(out.find("kelm: configuring") != std::string::npos, c.configures) << out;
	}
}

TEST(DemoPlayScriptTest, DependencyScriptOnAMachineThatLacksPackages)
{
	struct Case
	{
		const char* name;
		const char* arguments;
		Machine machine;
		int status;
		// What must be called, in this order, after the package query; nothing else is.
		std::vector<std::string> calls;
		// What the person is told.
		std::vector<std::string> said;
	};
	Machine lacking;
	lacking.missing = "xclip cmake";
	lacking.removed = "openbox";
	lacking.held = "xvfb";
	Machine user = lacking;
	user.uid = 1000;
	Machine userWithoutSudo = user;
	userWithoutSudo.hasSudo = false;
	// A source of the user's is gone: its list cannot be had, the packages come from the others.
	Machine sourceGone = lacking;
	sourceGone.updateStatus = 100;
	Machine offline = sourceGone;
	offline.installStatus = 100;
	// Another program installs (an update after a desktop's first start) for three looks, the
	// first before the lists are updated; or
	// refreshes the package lists; or holds the lock for good; or holds it on a machine where
	// no one can look, and apt waits by itself.
	Machine installing = lacking;
	installing.lockFile = "/var/lib/dpkg/lock-frontend";
	installing.lockLooks = 3;
	Machine refreshing = lacking;
	refreshing.lockFile = "/var/lib/apt/lists/lock";
	refreshing.lockLooks = 2;
	Machine stuck = installing;
	stuck.lockLooks = -1;
	Machine unseen = installing;
	unseen.hasLslocks = false;
	// apt in a container holds its own lock for good, at the path of ours: on our file
	// system, or on its own whose inode numbers meet ours. Or a container that has our folders
	// at /host installs into this system for three looks.
	Machine container = stuck;
	container.lockedFile = LockedFile::Containers;
	Machine containerOnItsOwnDevice = stuck;
	containerOnItsOwnDevice.lockedFile = LockedFile::ContainersOnItsOwnDevice;
	Machine containerInstallingHere = installing;
	containerInstallingHere.lockedFile = LockedFile::OursSeenElsewhere;
	// Where findmnt is missing, or finds no mount for the lock files (a chroot whose root is not
	// a mount point), stat gives the files' device: a lock is found, a container's own still is
	// not ours. Where lslocks is missing no one can look, and apt-get update is tried again while
	// its lock is held, as apt-get install waits for its own.
	Machine refreshingWithoutFindmnt = refreshing;
	refreshingWithoutFindmnt.findmnt = Findmnt::Missing;
	Machine refreshingInAChroot = refreshing;
	refreshingInAChroot.findmnt = Findmnt::FindsNoMount;
	Machine containerOnItsOwnDeviceWithoutFindmnt = containerOnItsOwnDevice;
	containerOnItsOwnDeviceWithoutFindmnt.findmnt = Findmnt::Missing;
	Machine refreshingUnseen = refreshing;
	refreshingUnseen.hasLslocks = false;
	Machine refreshingUnseenForGood = refreshingUnseen;
	refreshingUnseenForGood.lockLooks = -1;
	Machine noLocale;
	noLocale.hasGermanLocale = false;
	Machine complete;
	complete.held = "cmake xclip";
	Machine completeWithoutSudo = complete;
	completeWithoutSudo.uid = 1000;
	completeWithoutSudo.hasSudo = false;
	const std::string frontend = "unattended-upgr (process 4711) holds /var/lib/dpkg/lock-frontend";
	std::vector<std::string> stuckCalls = { look, "apt-get update" };
	for (int i = 0; i < 120; ++i)
	{
		stuckCalls.insert(stuckCalls.end(), { look, "sleep 5" });
	}
	stuckCalls.push_back(look);
	std::vector<std::string> stuckUpdates = { "apt-get update" };
	for (int i = 0; i < 120; ++i)
	{
		stuckUpdates.insert(stuckUpdates.end(), { "sleep 5", "apt-get update" });
	}
	const std::string unseenLocks = "kelm: the package system's locks cannot be checked here";
	const std::string listsHeld = "unattended-upgr (process 4711) holds /var/lib/apt/lists/lock";
	const std::vector<std::string> refreshingCalls = { look, "sleep 5", look, "sleep 5", look, "apt-get update", look, install + "cmake openbox xclip" };
	const Case cases[] = {
		{ "packages never installed and one removed, as root", "--tests", lacking, 0,
			{ look, "apt-get update", look, install + "cmake openbox xclip" },
			{ "kelm: installing the missing packages: cmake xclip openbox" } },
		{ "as a user with sudo", "--tests", user, 0,
			{ "sudo " + look, look, "sudo apt-get update", "apt-get update", "sudo " + look, look,
				"sudo " + install + "cmake openbox xclip", install + "cmake openbox xclip" },
			{} },
		{ "as a user without sudo", "--tests", userWithoutSudo, 1, {},
			{ "kelm: these packages are missing: cmake xclip openbox\n", "run this command as root" } },
		{ "a source's list cannot be had", "--tests", sourceGone, 0,
			{ look, "apt-get update", look, install + "cmake openbox xclip" },
			{ "does not have a Release file", "kelm: warning: some package lists could not be updated" } },
		{ "no package can be had", "--tests", offline, 100,
			{ look, "apt-get update", look, install + "cmake openbox xclip" },
			{ "kelm: failed while installing the missing packages: cmake xclip openbox (exit status 100)" } },
		{ "another program installs", "--tests", installing, 0,
			{ look, "apt-get update", look, "sleep 5", look, "sleep 5", look, install + "cmake openbox xclip" },
			{ "kelm: another program is using the package system: " + frontend + "; waiting up to 10 minutes for it to finish" } },
		{ "another program refreshes the package lists", "--tests", refreshing, 0,
			{ look, "sleep 5", look, "sleep 5", look, "apt-get update", look, install + "cmake openbox xclip" },
			{ "kelm: another program is using the package system: unattended-upgr (process 4711) holds /var/lib/apt/lists/lock" } },
		{ "another program holds the lock for good", "--tests", stuck, 1, stuckCalls,
			{ "kelm: the package system is still in use after 10 minutes: " + frontend + "; run this again once it has finished" } },
		{ "a container's apt holds its own lock", "--tests", container, 0,
			{ look, "apt-get update", look, install + "cmake openbox xclip" }, {} },
		{ "a container's apt holds its own lock on its own file system", "--tests", containerOnItsOwnDevice, 0,
			{ look, "apt-get update", look, install + "cmake openbox xclip" }, {} },
		{ "a container installs into this system", "--tests", containerInstallingHere, 0,
			{ look, "apt-get update", look, "sleep 5", look, "sleep 5", look, install + "cmake openbox xclip" },
			{ "kelm: another program is using the package system: " + frontend + "; waiting up to 10 minutes for it to finish" } },
		{ "no one can look at the locks", "--tests", unseen, 0, { "apt-get update", install + "cmake openbox xclip" },
			{ unseenLocks, "Waiting for cache lock" } },
		{ "findmnt missing", "--tests", refreshingWithoutFindmnt, 0, refreshingCalls, { listsHeld } },
		{ "findmnt finds no mount", "--tests", refreshingInAChroot, 0, refreshingCalls, { listsHeld } },
		{ "findmnt missing, a container's apt holds its own lock on its own file system", "--tests", containerOnItsOwnDeviceWithoutFindmnt, 0,
			{ look, "apt-get update", look, install + "cmake openbox xclip" }, {} },
		{ "no one can look while another program refreshes the package lists", "--tests", refreshingUnseen, 0,
			{ "apt-get update", "sleep 5", "apt-get update", "sleep 5", "apt-get update", install + "cmake openbox xclip" },
			{ unseenLocks, "E: Could not get lock /var/lib/apt/lists/lock",
				"kelm: another program is using the package lists; waiting up to 10 minutes for it to finish" } },
		{ "no one can look while the package lists stay locked", "--tests", refreshingUnseenForGood, 1, stuckUpdates,
			{ unseenLocks, "kelm: the package lists are still in use after 10 minutes; run this again once the other program has finished" } },
		{ "the tests' locale not built", "--tests", noLocale, 0, { "localedef -i de_DE -f UTF-8 de_DE.UTF-8" },
			{ "kelm: building the de_DE.UTF-8 locale" } },
		{ "playing needs no locale", "", noLocale, 0, {}, {} },
		{ "nothing missing, some held", "--tests", complete, 0, {}, {} },
		{ "nothing missing needs no root", "--tests", completeWithoutSudo, 0, {}, {} },
	};
	int index = 0;
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		ScriptMachine machine("deps" + std::to_string(index++));
		EXPECT_EQ(machine.run(c.machine, "install-deps.sh", c.arguments), c.status) << machine.out();
		std::vector<std::string> called = machine.called();
		SCOPED_TRACE(joined(called));
		ASSERT_FALSE(called.empty());
		EXPECT_EQ(countStarting(called, "dpkg-query "), 1);
		called.erase(called.begin());
		// The install line lists the missing packages in the script's order: compare as sets.
		for (std::string& line : called)
		{
			for (const std::string& lslocks : { look, "sudo " + look })
			{
				if (line.rfind(lslocks + " ", 0) == 0)
				{
					line = lslocks;
				}
			}
			const std::string prefix = line.rfind("sudo ", 0) == 0 ? "sudo " + install : install;
			if (line.rfind(prefix, 0) == 0)
			{
				std::istringstream words(line.substr(prefix.size()));
				std::vector<std::string> names{ std::istream_iterator<std::string>(words), std::istream_iterator<std::string>() };
				std::sort(names.begin(), names.end());
				line = prefix;
				for (size_t i = 0; i < names.size(); ++i)
				{
					line += (i > 0 ? " " : "") + names[i];
				}
			}
		}
		EXPECT_EQ(called, c.calls);
		const std::string out = machine.out();
		for (const std::string& text : c.said)
		{
			EXPECT_NE(out.find(text), std::string::npos) << text << "\nin:\n" << out;
		}
	}
}
