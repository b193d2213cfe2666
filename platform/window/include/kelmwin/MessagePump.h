#pragma once

namespace kelmwin {

// Takes up to maxEvents waiting system events, turns them into messages and hands each to
// the procedure of its window; then steps the animated cursor. Returns the number of
// events taken. Mouse events the system makes up from touch are dropped: touch arrives as
// its own messages.
int pump(int maxEvents = 100);

}  // namespace kelmwin
