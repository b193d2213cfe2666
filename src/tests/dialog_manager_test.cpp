// The dialog manager over the test game: replies, sequences stepped over frames, line times,
// skipping, misuse, and hostile dialogs that must end cleanly and leave the next one working.
#include <algorithm>

#include "LogCapture.h"
#include "dialog_support.h"

using Notes = std::vector<std::string>;

// Replies, then a sequence of every step kind with a line cut short, a call with its
// arguments up to the first nil, and an end marker that drops the rest of the sequence.
TEST_F(DialogTest, RepliesThenSequenceOverFrames)
{
	// main() is called three times: first it offers two replies, then it queues the sequence, then
	// it stops; the global step counts the calls.
	this->writeDialog("greet",
		"step = 0\n"
		"function main()\n"
		"  step = step + 1\n"
		"  if step == 1 then\n"
		"    dialog.reply('Who are you?', 'asked = true')\n"
		"    dialog.reply('Bye', 'dialog.stop()')\n"
		"  elseif step == 2 then\n"
		"    dialog.sequence{ 'Ann:I am Ann', \"note('code ' .. tostring(asked))\", function() note('call') end,\n"
		"      { note, 'with argument', nil, 'dropped' }, 'Ann: and more', '__END__', \"note('never')\" }\n"
		"  else\n"
		"    dialog.stop()\n"
		"  end\n"
		"end\n");
	// run returns the error text, empty on success.
	ASSERT_EQ(this->run("dialog.start('greet')"), "");
	EXPECT_EQ(this->notes(), (Notes{ "start", "replies Who are you?|Bye" }));
	EXPECT_EQ(this->global("dialog.isActive()"), "true");
	EXPECT_EQ(this->global("dialog.getNumReplies()"), "2");
	// While a dialog is active, start is ignored and no hook fires.
	EXPECT_EQ(this->run("dialog.start('greet')"), "") << "a second start is ignored";
	EXPECT_TRUE(this->notes().empty());

	// The reply's code sets only a global, so main() runs again and queues the sequence; its first
	// line is said at once.
	ASSERT_EQ(this->run("dialog.chooseReply(0)"), "");
	EXPECT_EQ(this->notes(), (Notes{ "say Ann|I am Ann" })) << "the first step is performed within the call";
	EXPECT_EQ(this->global("dialog.getNumReplies()"), "0");
	EXPECT_EQ(this->sequenceText(), "note('code ' .. tostring(asked))|<function_call>|<function_call>|Ann: and more|__END__|note('never')|__END__");
	// Fifty frames of waiting on a line the interface gave no time.
	for (int i = 0; i < 50; ++i)
	{
		this->frame();
	}
	EXPECT_TRUE(this->notes().empty()) << "a line of no time waits until it is skipped";

	// Skipping the line performs the code step at once; each frame after that performs one step.
	ASSERT_EQ(this->run("dialog.skip()"), "");
	EXPECT_EQ(this->notes(), (Notes{ "code true" }));
	this->frame();
	EXPECT_EQ(this->notes(), (Notes{ "call" }));
	this->frame();
	// The arguments stop at the first nil, so 'dropped' is never passed.
	EXPECT_EQ(this->notes(), (Notes{ "with argument" }));
	this->frame();
	EXPECT_EQ(this->notes(), (Notes{ "say Ann| and more" })) << "the text after the colon is kept as it is";
	// Skipping the last line reaches the script's __END__, which calls main() a third time; it
	// stops, and note('never') is dropped with the rest.
	this->run("dialog.skip()");
	EXPECT_EQ(this->notes(), (Notes{ "end" })) << "the end marker called main(), which stopped";
	EXPECT_EQ(this->global("dialog.isActive()"), "false");
	// Stopping clears the _dlg global and empties the queue.
	EXPECT_EQ(this->global("_dlg"), "nil");
	EXPECT_TRUE(DialogManager::items.empty());
	EXPECT_EQ(this->run("dialog.skip()"), "") << "skipping with nothing queued does nothing";
}

TEST_F(DialogTest, ChosenReplyCallsMainOnlyWhenItsCodeSetNothing)
{
	this->writeDialog("choice",
		"function main()\n"
		"  note('main')\n"
		"  if not started then started = true dialog.reply('Again', 'note(\"again\")') dialog.reply('Talk', \"dialog.sequence{ 'Bo:hi' }\") dialog.reply('Bye', 'dialog.stop()') return end\n"
		"  dialog.stop()\n"
		"end\n");
	ASSERT_EQ(this->run("dialog.start('choice')"), "");
	this->notes();
	// 1.9 is truncated to 1, the Talk reply, whose code sets a sequence.
	EXPECT_EQ(this->run("dialog.chooseReply(1.9)"), "") << "the index is truncated";
	EXPECT_EQ(this->notes(), (Notes{ "say Bo|hi" })) << "a reply that set a sequence does not call main()";

	// The dialog is stopped and the flag cleared, so the next start offers the replies again.
	DialogManager::stop();
	this->run("started = nil");
	ASSERT_EQ(this->run("dialog.start('choice')"), "");
	this->notes();
	EXPECT_EQ(this->run("dialog.chooseReply(0)"), "");
	// Reply 0's code only notes, so main() is called; started is set, so it stops.
	EXPECT_EQ(this->notes(), (Notes{ "again", "main", "end" })) << "a reply that set nothing calls main()";
}

TEST_F(DialogTest, LineTimesComeFromTheInterface)
{
	this->writeDialog("lines", "function main() if done then dialog.stop() else done = true dialog.sequence{ 'A:line', \"note('next')\" } end end\n");
	struct Case
	{
		const char* hook;
		// Frames of 0.1 s until the next step; -1: not within 300 frames.
		int minimum;
		int maximum;
		bool error;
	};
	// 2.5 s is 25 frames of 0.1 s, with two frames of slack; zero, negative or non-number times
	// never advance on their own; two return values or a raised error show the error screen.
	const Case cases[] = {
		{ "return 2.5", 25, 27, false },
		{ "return 0", -1, -1, false },
		{ "return -3", -1, -1, false },
		{ "return 1, 2", -1, -1, true },
		{ "return 'soon'", -1, -1, false },
		{ "error('no time')", -1, -1, true },
	};
	for (const Case& c : cases)
	{
		// The last case's error screen is hidden before the next case.
		this->ui->hideScriptingError(nullptr);
		this->run(std::string("function ui.displayDialog() ") + c.hook + " end");
		ASSERT_EQ(this->run("dialog.start('lines')"), "") << c.hook;
		// The step after the line is note('next'), so this frame count measures the line's time.
		int frames = this->framesUntil("next", 300);
		EXPECT_GE(frames, c.minimum) << c.hook;
		EXPECT_LE(frames, c.maximum) << c.hook;
		EXPECT_EQ(this->ui->isErrorScreenShown(), c.error) << c.hook;
		// Where the line never times out, a skip must still move on.
		if (frames < 0)
		{
			EXPECT_EQ(this->run("dialog.skip()"), "");
			EXPECT_EQ(this->notes(), (Notes{ "next" })) << c.hook << ": skipping cuts the wait short";
		}
		// The frame after note('next') ends the sequence; main() sees done and stops.
		this->frame();
		EXPECT_EQ(this->global("dialog.isActive()"), "false") << c.hook;
		// Reset so the next start queues the sequence again.
		this->run("done = nil");
	}
	// Starts once more with the two-value hook to read the wait set for that line.
	EXPECT_FLOAT_EQ([this] {
		this->run("function ui.displayDialog() return 1, 2 end");
		this->run("dialog.start('lines')");
		return DialogManager::stepDelay;
	}(), 10000.0f) << "an answer of two values waits 10000 s";
}

TEST_F(DialogTest, SkippingPerformsStepsWithoutShowingLines)
{
	// On its second call main() notes 'main again' and stops, so a skip that runs past the end of
	// the sequence shows it.
	this->writeDialog("skip",
		"function main()\n"
		"  if done then note('main again') dialog.stop() return end\n"
		"  done = true\n"
		"  dialog.sequence{ 'A:1', 'A:2', \"note('x')\", 'A:3' }\n"
		"end\n");
	struct Case
	{
		const char* call;
		Notes notes;
		const char* left;
	};
	// Each case starts fresh with A:1 already said; no argument, zero or a negative count skips
	// the whole sequence, the string '2' acts as 2, and 9 leaves the same queue as 2.
	const Case cases[] = {
		{ "dialog.skipSequence()", { "x", "main again", "end" }, "none" },
		{ "dialog.skipSequence(0)", { "x", "main again", "end" }, "none" },
		{ "dialog.skipSequence(-4)", { "x", "main again", "end" }, "none" },
		{ "dialog.skipSequence(2)", {}, "note('x')|A:3|__END__" },
		{ "dialog.skipSequence('2')", {}, "note('x')|A:3|__END__" },
		{ "dialog.skipSequence(1)", { "x" }, "__END__" },
		{ "dialog.skipSequence(9)", {}, "note('x')|A:3|__END__" },
	};
	for (const Case& c : cases)
	{
		this->run("done = nil");
		ASSERT_EQ(this->run("dialog.start('skip')"), "") << c.call;
		EXPECT_EQ(this->notes(), (Notes{ "start", "say A|1" })) << c.call;
		EXPECT_EQ(this->run(c.call), "") << c.call;
		EXPECT_EQ(this->notes(), c.notes) << c.call;
		EXPECT_EQ(this->sequenceText(), c.left) << c.call;
		// No skip leaves the skipping flag set.
		EXPECT_FALSE(DialogManager::skipping);
		DialogManager::stop();
		this->notes();
	}
	// A table is not a count, so the binding raises an argument error.
	EXPECT_NE(this->run("dialog.skipSequence({})").find("bad argument #1 to 'skipSequence' (number expected, got table)"), std::string::npos);
}

TEST_F(DialogTest, MisuseRaisesTheManagersErrors)
{
	// ask leaves two replies with empty code; talk leaves a line that waits.
	this->writeDialog("ask", "function main() dialog.reply('Yes', '') dialog.reply('No', '') end\n");
	this->writeDialog("talk", "function main() dialog.sequence{ 'A:wait' } end\n");
	struct Case
	{
		const char* dialog;
		const char* call;
		const char* error;
	};
	// An empty dialog name means no dialog is started for that case; with two replies, indices 2,
	// -1 and 1e300 are out of range while 0/0 raises nothing; the last three errors come from the
	// binding's argument checks.
	const Case cases[] = {
		{ "", "dialog.reply('a', 'b')", "DialogManager::addReply: unable to add reply, dialog manager isn't active!" },
		{ "", "dialog.sequence{ 'A:b' }", "DialogManager::sequence: can't execute sequence, dialog manager isn't active!" },
		{ "", "dialog.chooseReply(0)", "DialogManager's reply index out of range" },
		{ "ask", "dialog.sequence{ 'A:b' }", "DialogManager::sequence: can't execute sequence, one or more replies already set" },
		{ "ask", "dialog.chooseReply(2)", "DialogManager's reply index out of range" },
		{ "ask", "dialog.chooseReply(-1)", "DialogManager's reply index out of range" },
		{ "ask", "dialog.chooseReply(1e300)", "DialogManager's reply index out of range" },
		{ "ask", "dialog.chooseReply(0/0)", "" },
		{ "talk", "dialog.reply('a', 'b')", "DialogManager::addReply: can't add reply, a sequence has already been set" },
		{ "talk", "dialog.sequence{ 'A:b' }", "DialogManager::sequence: can't execute sequence, another sequence is already running" },
		{ "", "dialog.reply('a')", "Error calling reply(string, string) with 1 arguments, function expects 2 arguments." },
		{ "", "dialog.start()", "Error calling start(string) with 0 arguments, function expects 1 argument." },
		{ "", "dialog.chooseReply('x')", "Error calling chooseReply(number), passed argument 1 as a string, expected number" },
	};
	for (const Case& c : cases)
	{
		if (*c.dialog != '\0')
		{
			ASSERT_EQ(this->run(std::string("dialog.start('") + c.dialog + "')"), "") << c.call;
		}
		std::string error = this->run(c.call);
		if (*c.error == '\0')
		{
			EXPECT_EQ(error, "") << c.call;
		}
		else
		{
			EXPECT_NE(error.find(c.error), std::string::npos) << c.call << " gave: " << error;
		}
		// Each case ends with the manager stopped, so the next starts from nothing.
		DialogManager::stop();
	}
}

// A dialog's own script failing anywhere ends the dialog once (the interface's endDialog and
// one error on the screen), and the next dialog starts.
TEST_F(DialogTest, HostileDialogsEndCleanlyAndTheNextOneRuns)
{
	this->writeDialog("good", "function main() dialog.reply('Hi', 'dialog.stop()') end\n");
	struct Case
	{
		const char* name;
		const char* code;
		// What the screen or the caller shows.
		const char* error;
		// Raised to the caller of dialog.start rather than shown.
		bool raised;
	};
	// Only the main() that sets nothing raises its error to the caller of dialog.start; every
	// other failure goes to the error screen. The empty sequence keeps calling main() until the
	// depth given in its message.
	const Case cases[] = {
		{ "syntax", "function main( dialog.stop() end\n", "data/chapters/intro/dialogs/syntax.dlg", false },
		{ "load", "error('broken at load')\n", "broken at load", false },
		{ "nomain", "x = 1\n", "DialogManager: the dialog defines no function main()", false },
		{ "mainerror", "function main() error('main broke') end\n", "main broke", false },
		{ "nothing", "function main() end\n", "DialogManager: main function should either set replies, set a sequence or end the Dialog", true },
		{ "element", "function main() dialog.sequence{ 'A:x', true } end\n", "Invalid sequence element type: 'boolean'", false },
		{ "tableitem", "function main() dialog.sequence{ { 'f' } } end\n",
			"Error definining sequence item as table, first indexed item must be the callback function, the rest are parameters", false },
		{ "notable", "function main() dialog.sequence('A:x') end\n", "dialog.sequence: expected a table of sequence items, got string", false },
		{ "codestep", "function main() dialog.sequence{ 'error(\"step broke\")' } end\n", "step broke", false },
		{ "reply", "function main() dialog.reply('R', 'error(\"reply broke\")') end\n", "reply broke", false },
		{ "empty", "function main() dialog.sequence{} end\n", "main() was called 32 times within itself", false },
	};
	for (const Case& c : cases)
	{
		this->writeDialog(c.name, c.code);
		// Captures the scripting log, to count the errors written for each case.
		kelmtest::LogCapture log(kelmtest::LogCapture::Options{ "scripting", false, false });
		std::string error = this->run(std::string("dialog.start('") + c.name + "')");
		// This dialog starts without error; its failing code runs only when the reply is chosen.
		if (std::string(c.name) == "reply")
		{
			EXPECT_EQ(error, "");
			error = this->run("dialog.chooseReply(0)");
		}
		if (c.raised)
		{
			EXPECT_NE(error.find(c.error), std::string::npos) << c.name << " gave: " << error;
			EXPECT_FALSE(this->ui->isErrorScreenShown()) << c.name;
		}
		else
		{
			EXPECT_EQ(error, "") << c.name;
			EXPECT_TRUE(this->ui->isErrorScreenShown()) << c.name;
			// Exactly one line: ending the failed dialog adds no further error.
			EXPECT_EQ(log.lines().size(), 1u) << c.name << ": one error, none stacked on it";
			EXPECT_TRUE(log.contains(c.error)) << c.name << " logged: " << (log.lines().empty() ? "" : log.lines()[0]);
		}
		Notes notes = this->notes();
		// Every start the hooks saw is matched by an end.
		EXPECT_EQ(std::count(notes.begin(), notes.end(), "end"), std::count(notes.begin(), notes.end(), "start")) << c.name << ": the interface saw it end";
		EXPECT_EQ(this->global("dialog.isActive()"), "false") << c.name;
		EXPECT_EQ(this->global("_dlg"), "nil") << c.name;
		EXPECT_TRUE(DialogManager::items.empty() && DialogManager::replies.empty()) << c.name;

		// The error screen is hidden so the next dialog's start is checked on its own.
		this->ui->hideScriptingError(nullptr);
		ASSERT_EQ(this->run("dialog.start('good')"), "") << c.name;
		EXPECT_EQ(this->notes(), (Notes{ "start", "replies Hi" })) << c.name << ": the next dialog runs";
		DialogManager::stop();
		this->notes();
	}
}

// A main() that queues a new sequence every time: skipping all of it must end.
TEST_F(DialogTest, SkippingADialogThatNeverEndsStops)
{
	// Each sequence ends in a main() that queues another, so the skip cannot run out of steps on
	// its own; the checks below require it to end with the error screen shown.
	this->writeDialog("loop", "function main() dialog.sequence{ 'A:again', 'n = (n or 0) + 1' } end\n");
	ASSERT_EQ(this->run("dialog.start('loop')"), "");
	EXPECT_EQ(this->run("dialog.skipSequence()"), "");
	EXPECT_TRUE(this->ui->isErrorScreenShown());
	EXPECT_EQ(this->global("dialog.isActive()"), "false");
	EXPECT_FALSE(DialogManager::skipping);
}

// A main() that sets nothing when its sequence ends: the frame shows the error and goes on.
TEST_F(DialogTest, MisuseInAFrameStepReachesTheErrorScreen)
{
	// The first main() queues one code step, performed during start; the next frame reaches the
	// end marker, main() then sets nothing, and the error is shown instead of raised.
	this->writeDialog("once", "function main() if not done then done = true dialog.sequence{ \"note('x')\" } end end\n");
	ASSERT_EQ(this->run("dialog.start('once')"), "");
	EXPECT_EQ(this->notes(), (Notes{ "start", "x" }));
	this->frame();
	EXPECT_TRUE(this->ui->isErrorScreenShown());
	EXPECT_EQ(this->notes(), (Notes{ "end" }));
	EXPECT_EQ(this->global("dialog.isActive()"), "false");
}

TEST_F(DialogTest, SequenceElementsAndTheirTextForms)
{
	this->writeDialog("forms", "function main() dialog.sequence(items) end\n");
	this->run("items = { 'Ann:it is: late', 'Bo: hi', 42, '__END__', 'obj = 1', { print }, 'x:' }");
	ASSERT_EQ(this->run("dialog.start('forms')"), "");
	EXPECT_EQ(this->notes(), (Notes{ "start", "say Ann|it is: late" }));
	EXPECT_EQ(this->sequenceText(), "Bo: hi|42|__END__|obj = 1|<function_call>|x:|__END__");
}

// Nothing is queued when an element is bad, and the references taken for the elements
// before it are released.
TEST_F(DialogTest, BadElementQueuesNothingAndReleasesWhatItBuilt)
{
	this->writeDialog("ask", "function main() dialog.reply('Yes', '') end\n");
	ASSERT_EQ(this->run("dialog.start('ask')"), "");
	// guard is held by the table item and by the function item, and its __gc sets collected; the
	// boolean at the end makes the whole call fail.
	std::string error = this->run(
		"local guard = newproxy(true)\n"
		"getmetatable(guard).__gc = function() collected = true end\n"
		"dialog.sequence{ { function() return guard end, guard }, function() return guard end, 'A:x', true }");
	EXPECT_NE(error.find("Invalid sequence element type: 'boolean'"), std::string::npos) << error;
	// Two full collections, so the finalizer has run once the references are gone.
	EXPECT_EQ(this->run("collectgarbage('collect') collectgarbage('collect')"), "");
	EXPECT_EQ(this->global("collected"), "true");
	// The earlier reply stays, and nothing was queued.
	EXPECT_EQ(this->global("dialog.getNumReplies()"), "1");
	EXPECT_TRUE(DialogManager::items.empty());
	// Missing, nil and number arguments all get the table error.
	for (const char* call : { "dialog.sequence()", "dialog.sequence(nil)", "dialog.sequence(5)" })
	{
		EXPECT_NE(this->run(call).find("dialog.sequence: expected a table of sequence items"), std::string::npos) << call;
	}
}

// Speakers, lines and replies reach the hooks unchanged, whatever quotes they hold.
TEST_F(DialogTest, TextsReachTheHooksUnchanged)
{
	// The reply and line texts hold apostrophes, double quotes, backslashes, ]] and a newline, any
	// of which would end a quoted or long-bracket Lua string; shown and said hold what the hooks
	// received.
	this->writeDialog("quotes",
		"function main()\n"
		"  if not asked then asked = true dialog.reply(\"I don't know\", '') dialog.reply('a\\\\b]]\\n\"c\"', 'dialog.stop()') return end\n"
		"  dialog.sequence{ \"O'Neil:It's \\\\ \\\"late\\\" ]] \\n') os.exit(1) --\" }\n"
		"end\n");
	ASSERT_EQ(this->run("dialog.start('quotes')"), "");
	EXPECT_EQ(this->global("shown[1]"), "I don't know");
	EXPECT_EQ(this->global("shown[2]"), "a\\b]]\n\"c\"");
	ASSERT_EQ(this->run("dialog.chooseReply(0)"), "");
	EXPECT_EQ(this->global("said[1][1]"), "O'Neil");
	EXPECT_EQ(this->global("said[1][2]"), "It's \\ \"late\" ]] \n') os.exit(1) --");
	EXPECT_FALSE(this->ui->isErrorScreenShown());
}

TEST_F(DialogTest, MissingOrHostileNamesAreRefusedBeforeAnythingChanges)
{
	this->writeDialog("real", "function main() dialog.stop() end\n");
	// A file named real one level above the dialogs folder; if '../real' with its NUL byte reached
	// it, note('outside') would appear.
	this->writeFile("data/chapters/intro/real", "function main() note('outside') dialog.stop() end\n");
	struct Case
	{
		std::string name;
		const char* error;
	};
	// Lookup is case-sensitive, so Real does not find real.dlg; names that climb out of the
	// folder, name the folder itself or run to 5000 characters are all reported as not found.
	const Case cases[] = {
		{ "missing", "Dialog file 'missing' (data/chapters/intro/dialogs/missing.dlg) not found!" },
		{ "", "Dialog file '' (data/chapters/intro/dialogs/.dlg) not found!" },
		{ "Real", "Dialog file 'Real' (data/chapters/intro/dialogs/Real.dlg) not found!" },
		{ "../../../../../../etc/passwd", "not found!" },
		{ "dialogs", "not found!" },
		{ std::string("../real\0", 8), "Dialog file '../real\\0' (data/chapters/intro/dialogs/../real\\0.dlg) not found!" },
		{ std::string(5000, 'x'), "not found!" },
	};
	for (const Case& c : cases)
	{
		lua_State* L = LuaInterface::luaState;
		// lua_pushlstring keeps the embedded NUL byte, which a plain C-string push would cut off.
		lua_pushlstring(L, c.name.data(), c.name.size());
		lua_setglobal(L, "name");
		std::string error = this->run("dialog.start(name)");
		EXPECT_NE(error.find(c.error), std::string::npos) << c.name.substr(0, 40) << " gave: " << error;
		// Refused before the start hook: no note at all.
		EXPECT_TRUE(this->notes().empty()) << c.name.substr(0, 40);
		EXPECT_EQ(this->global("dialog.isActive()"), "false");
		EXPECT_EQ(this->global("_dlg"), "nil");
	}
}

TEST_F(GameTest, DialogNeedsAnActiveScene)
{
	// Without an active scene the manager throws; through Lua the same call surfaces as _LuaError,
	// and neither call leaves a dialog active.
	EXPECT_THROW(DialogManager::start("greet"), quarn::exception);
	EXPECT_FALSE(DialogManager::isActive());
	qarray<qstr> results;
	EXPECT_THROW(LuaInterface::evaluate(LuaInterface::luaState, "dialog.start('greet')", "", results), _LuaError);
	EXPECT_FALSE(DialogManager::isActive());
}
