#pragma once

#include <chrono>
#include <functional>

#include <SDL_events.h>

struct SDL_Window;

namespace kelmwin {

// Whether a window-system message SDL passes on unread says that another program destroyed
// that SDL window's X window; SDL itself reports nothing of it.
bool x11WindowDestroyed(const SDL_SysWMEvent& event, SDL_Window* window);

// Before SDL destroys a window that another program may have destroyed: SDL hides a window it
// takes for shown by waiting for the X server's UnmapNotify, which never comes for a window
// that is gone (its map state, queried, fails and is read anyway), and the wait has no end.
// This puts a stand-in at the head of the queue that ends such a wait; for a window still
// there, the real one comes after SDL destroyed it. Unread, either names a window SDL no
// longer has and is dropped.
void x11EndWaitsForDestroyedWindow(SDL_Window* window);

enum class X11MapOutcome { Mapped, Destroyed, Over, NoWord, NotX11 };

// Maps the window and waits, up to the limit, for the X server to say that it is mapped.
// SDL's show waits for that without end, and a window destroyed before it maps (a window
// manager's kill on its map request) never is. SDL reads in all else that comes meanwhile, so
// that a signal becomes its quit and the window system's close request its close; the wait is
// Over once the caller's check, asked after each read, says so (a destroy SDL read in included),
// and what came stays queued for the pump. Destroyed: the server said it is gone (its word taken
// from the queue). Mapped: SDL heard of the map and knows the window as shown, or the word is
// left in the queue, where SDL's show, which then waits for nothing, finds it. Nothing is done
// with a window that is not on X11.
X11MapOutcome x11MapAndWait(SDL_Window* window, std::chrono::milliseconds limit, const std::function<bool()>& over);

}  // namespace kelmwin
