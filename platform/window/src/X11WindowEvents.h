#pragma once

#include <SDL_events.h>

struct SDL_Window;

namespace kelmwin {

// Whether a window-system message SDL passes on unread says that another program destroyed
// that SDL window's X window; SDL itself reports nothing of it.
bool x11WindowDestroyed(const SDL_SysWMEvent& event, SDL_Window* window);

}  // namespace kelmwin
