// The real player asked to end by a signal, as a logout or a shutdown asks (SIGTERM), Ctrl+C
// (SIGINT) or a terminal that closes (SIGHUP), on an X server of the test's own: whatever the
// game's scripts do with their boxes and with the close, it ends with status 0 at the first
// signal, no box is left waiting for a person, and the progress made since the last save is
// there at the next start. A close from the window's frame stays the game's to answer.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PlayerProcess.h"
#include "TestFiles.h"
#include "TextOrder.h"
#include "WaitFor.h"
#include "XDesktop.h"
#include "XServer.h"
#include "kept_progress.h"

namespace
{
	// The box's OK asks in a second box.
	const char* const chainScript =
		"function play()\n"
		"  sys.messageBox('First tip', 'One', { ok = [[\n"
		"    sys.messageBox('Second tip', 'Two', { ok = [=[assert(io.open('second.txt', 'w')):close()]=] })\n"
		"  ]] })\n"
		"end\n";

	// Works until the test lets it go on, then asks.
	const char* const workScript =
		"function play()\n"
		"  assert(io.open('working.txt', 'w')):close()\n"
		"  local go\n"
		"  repeat go = io.open('go.txt', 'r') until go\n"
		"  go:close()\n"
		"  sys.messageBox('Done', 'The work is done.', { ok = [[assert(io.open('done.txt', 'w')):close()]] })\n"
		"end\n";

	// Asks before it quits, as many games do; No keeps playing.
	const char* const askingScript =
		"function play() assert(io.open('ready.txt', 'w')):close() end\n"
		"function ui.OnWindowClose()\n"
		"  local asked = assert(io.open('asked.txt', 'a'))\n"
		"  asked:write('asked\\n')\n"
		"  asked:close()\n"
		"  sys.messageBox('Quit the game?', 'Your progress is kept.', {\n"
		"    yes = 'kelm.endProgram()',\n"
		"    no = [[assert(io.open('stayed.txt', 'w')):close()]] })\n"
		"end\n";

	class PlayerEndSignalTest : public ::testing::Test
	{
	protected:
		std::string run;
		std::string game;
		std::unique_ptr<kelmtest::XServer> server;
		std::unique_ptr<kelmtest::XDesktop> desktop;
		std::unique_ptr<kelmtest::PlayerProcess> player;

		// The player on a server of its own over the test game with the script, in a run folder
		// of that name, its boxes shown for real; what is to be done before it starts is given
		// the file its log goes to.
		void start(const std::string& name, const char* play, const std::function<void(const std::string&)>& before = nullptr)
		{
			this->run = kelmtest::testFolder("player_end_signal") + "/" + name;
			this->game = this->run + "/game";
			keptprogress::prepare(this->game, play);
			this->player.reset();
			this->desktop.reset(new kelmtest::XDesktop());
			this->server.reset(new kelmtest::XServer());
			std::string error;
			// SDL draws its own box with the X server's core fonts.
			ASSERT_TRUE(this->server->start(this->run + "/x", 1024, 768, error, "/usr/share/fonts/X11/misc,built-ins")) << error;
			ASSERT_TRUE(this->desktop->connect(this->server->display()));
			this->player.reset(new kelmtest::PlayerProcess(KELM_PLAYER, this->game, this->run + "/first"));
			this->player->environment("KELM_MESSAGEBOX_ANSWER", "");
			if (before)
			{
				before(this->run + "/first/player.out");
			}
			ASSERT_TRUE(this->player->start(this->server->display()));
		}

		void TearDown() override
		{
			if (this->player != nullptr)
			{
				this->player->kill();
			}
		}

		// The box with the title, once it shows; 0 when the player ended first.
		unsigned long box(const std::string& title)
		{
			unsigned long shown = 0;
			kelmtest::waitFor("the box '" + title + "' or the player's end", [&] {
				shown = this->desktop->waitForTitle(title, 0);
				return shown != 0 || !this->player->running();
			});
			return shown;
		}

		// Whether the game wrote the file, waiting for it while the player runs.
		bool written(const std::string& name)
		{
			const std::string path = this->game + "/" + name;
			kelmtest::waitFor(name + " or the player's end", [&] { return std::filesystem::exists(path) || !this->player->running(); });
			return std::filesystem::exists(path);
		}

		// To the player alone, as kill or a session's end sends it.
		void signal(int which) { ASSERT_EQ(kill(this->player->pid(), which), 0); }

		// Ended by itself with status 0, no box of these titles left, and the progress kept; its
		// log, which the next start writes over.
		std::string expectEndedKept(const std::vector<std::string>& boxes)
		{
			EXPECT_EQ(this->player->wait(kelmtest::mustHappenSeconds), 0) << "signal " << this->player->endSignal() << "\n"
				<< this->player->log();
			const std::string log = this->player->log();
			for (const std::string& title : boxes)
			{
				EXPECT_TRUE(kelmtest::waitFor("the box '" + title + "' to go", [&] { return this->desktop->waitForTitle(title, 0) == 0; }));
			}
			keptprogress::expectKept(*this->player, this->game, this->run + "/first", this->server->display());
			return log;
		}
	};

	struct SignalCase
	{
		const char* name;
		int signal;
	};
}

// The first box goes at the signal and gives its dismissed answer, OK; the code of that answer
// asks for the second, which is not shown.
TEST_F(PlayerEndSignalTest, AChainOfBoxesEndsAtTheFirstSignal)
{
	for (const SignalCase& c : { SignalCase{ "chain_term", SIGTERM }, SignalCase{ "chain_hup", SIGHUP } })
	{
		SCOPED_TRACE(c.name);
		this->start(c.name, chainScript);
		ASSERT_NE(this->box("First tip"), 0u) << this->player->log();
		this->signal(c.signal);
		const std::string log = this->expectEndedKept({ "First tip", "Second tip" });
		const std::string name = (c.signal == SIGTERM ? "SIGTERM" : "SIGHUP");
		EXPECT_EQ(kelmtest::countOf(log, name + " closed the message box 'First tip' before it was answered."), 1) << log;
		EXPECT_EQ(kelmtest::countOf(log, "The message box 'Second tip' was not shown: " + name + " asked the program to end."), 1) << log;
		EXPECT_TRUE(std::filesystem::exists(this->game + "/second.txt")) << "the second box's answer did not run";
	}
}

// The signal comes while a script works; the box it then asks for is not shown.
TEST_F(PlayerEndSignalTest, AScriptAtWorkWhenTheSignalComesAsksInVain)
{
	for (const SignalCase& c : { SignalCase{ "work_term", SIGTERM }, SignalCase{ "work_int", SIGINT } })
	{
		SCOPED_TRACE(c.name);
		this->start(c.name, workScript);
		ASSERT_TRUE(this->written("working.txt")) << this->player->log();
		this->signal(c.signal);
		std::ofstream(this->game + "/go.txt") << "go";
		const std::string log = this->expectEndedKept({ "Done" });
		EXPECT_EQ(kelmtest::countOf(log, "The message box 'Done' was not shown: " + std::string(c.signal == SIGINT ? "SIGINT" : "SIGTERM") +
			" asked the program to end."), 1) << log;
		EXPECT_TRUE(std::filesystem::exists(this->game + "/done.txt")) << "the box gave no answer";
	}
}

// A game that asks before it quits is not asked: a signal is a close that nothing can cancel,
// also when it comes twice, or as a terminal's hang-up.
TEST_F(PlayerEndSignalTest, AGameThatAsksBeforeItQuitsIsNotAskedAtASignal)
{
	struct Case
	{
		const char* name;
		std::vector<int> signals;
	};
	const Case cases[] = {
		{ "asks_term", { SIGTERM } },
		{ "asks_term_twice", { SIGTERM, SIGTERM } },
		{ "asks_hup", { SIGHUP } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		this->start(c.name, askingScript);
		ASSERT_TRUE(this->written("ready.txt")) << this->player->log();
		for (int each : c.signals)
		{
			this->signal(each);
		}
		const std::string log = this->expectEndedKept({ "Quit the game?" });
		EXPECT_FALSE(std::filesystem::exists(this->game + "/asked.txt")) << "the game was asked\n" << log;
	}
}

// A close from the window's frame asks the game, which may keep playing; a signal then, or while
// it asks, ends the player all the same.
TEST_F(PlayerEndSignalTest, AFrameCloseIsTheGamesToAnswerASignalIsNot)
{
	struct Case
	{
		const char* name;
		// The question is answered No by its frame first, and the signal comes after.
		bool answered;
		int signal;
	};
	const Case cases[] = {
		{ "frame_no_then_term", true, SIGTERM },
		{ "frame_then_int", false, SIGINT },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		this->start(c.name, askingScript);
		ASSERT_TRUE(this->written("ready.txt")) << this->player->log();
		const unsigned long window = this->desktop->waitForWindow(this->player->pid(), kelmtest::mustHappenSeconds);
		ASSERT_NE(window, 0u);
		this->desktop->close(window);
		const unsigned long question = this->box("Quit the game?");
		ASSERT_NE(question, 0u) << this->player->log();
		if (c.answered)
		{
			this->desktop->close(question);
			ASSERT_TRUE(this->written("stayed.txt")) << this->player->log();
			EXPECT_TRUE(this->player->running()) << "No ended the game\n" << this->player->log();
		}
		this->signal(c.signal);
		const std::string log = this->expectEndedKept({ "Quit the game?" });
		EXPECT_EQ(kelmtest::countOf(kelmtest::readFileBytes(this->game + "/asked.txt"), "asked"), 1) << "asked again";
		if (!c.answered)
		{
			EXPECT_EQ(kelmtest::countOf(log, "SIGINT closed the message box 'Quit the game?' before it was answered."), 1) << log;
		}
	}
}

// Ctrl+C also ends what reads the log through a pipe (play.sh | tee): the log's next line finds
// no reader, and the player still ends as at any signal.
TEST_F(PlayerEndSignalTest, ALogPipeWhoseReaderEndedWithTheSignalDoesNotCutTheEnd)
{
	std::string out;
	int reader = -1;
	this->start("piped_int", chainScript, [&](const std::string& file) {
		out = file;
		ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
		// Open before the player, whose opening would wait for a reader.
		reader = open(file.c_str(), O_RDONLY | O_NONBLOCK);
		ASSERT_GE(reader, 0);
	});
	ASSERT_GE(reader, 0);
	std::string read;
	auto drain = [&] {
		char buffer[4096];
		ssize_t got = 0;
		while ((got = ::read(reader, buffer, sizeof buffer)) > 0)
		{
			read.append(buffer, static_cast<size_t>(got));
		}
	};
	bool shown = false;
	kelmtest::waitFor("the box 'First tip' or the player's end", [&] {
		drain();
		shown = this->desktop->waitForTitle("First tip", 0) != 0;
		return shown || !this->player->running();
	});
	ASSERT_TRUE(shown) << read;
	close(reader);
	// The log file the checks read is a file again.
	unlink(out.c_str());
	this->signal(SIGINT);
	this->expectEndedKept({ "First tip", "Second tip" });
}
