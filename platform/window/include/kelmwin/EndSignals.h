#pragma once

#include <string>

namespace kelmwin {

// SIGINT, SIGTERM and SIGHUP ask the program to end, as the desktop asks a program at a logout
// or a shutdown, a terminal that closes, or Ctrl+C. Caught, each is only noted: the next pump
// hands the first to every window as an EndSession message, a close that nothing can cancel,
// and from then on no box a script asks for waits for a person (see MessageBox.h). A later one
// is noted as well and changes nothing, so that a second signal cannot cut a save in half.

// Catches the three from now on (the start of video does it, in SDL's place). One the process
// ignores (started under nohup, or in the background) stays ignored, and one another part of
// the process handles stays with it. SIGPIPE is ignored meanwhile: a log read through a pipe
// whose reader ended with the same Ctrl+C makes a write fail, and no longer ends the program.
void catchEndSignals();

// Gives the three their earlier handling back (the end of video does it), unless one of them
// came: the program is then ending, and goes on catching them until it has.
void releaseEndSignals();

// The first of the three that came while they were caught; 0 for none.
int endSignal();

// Whether one came that no pump has handed out yet.
bool endSignalWaiting();

// Said by the pump once it handed the signal out.
void endSignalHandedOut();

// For a test that sends the signals to its own process: forgets the one that came, as if none had.
void forgetEndSignal();

// "SIGINT", "SIGTERM" or "SIGHUP"; "signal N" for any other.
std::string signalName(int signal);

}  // namespace kelmwin
