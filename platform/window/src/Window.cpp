#include "kelmwin/Window.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "kelmwin/Log.h"
#include "kelmwin/Video.h"
#include "kelmwin/VirtualKey.h"
#include "X11WindowEvents.h"

namespace kelmwin {
namespace {

// Created windows, so the pump can find a window by the identifier its events carry.
std::vector<Window*>& createdWindows() {
  static std::vector<Window*> windows;
  return windows;
}

// The bounds of a display (the first when the index is not valid).
SDL_Rect displayBounds(int index) {
  SDL_Rect bounds{0, 0, 0, 0};
  if (index < 0 || SDL_GetDisplayBounds(index, &bounds) != 0) SDL_GetDisplayBounds(0, &bounds);
  return bounds;
}

bool fail(std::string* error, const std::string& text) {
  log(LogLevel::Error, text);
  if (error) *error = text;
  return false;
}

}  // namespace

Window::~Window() { destroy(); }

bool Window::create(const WindowSettings& settings, std::string* error) {
  if (window_) return fail(error, "The window already exists.");
  if (settings.width <= 0 || settings.height <= 0) {
    return fail(error, "Cannot create a window of " + std::to_string(settings.width) + "x" +
                           std::to_string(settings.height) + " pixels.");
  }
  if (!initVideo()) return fail(error, "Cannot create a window: no display available.");

  // A full-screen window is made full screen as a switch makes it, over the display it is on,
  // before anyone sees it.
  Uint32 flags = settings.fullscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  if (settings.opengl) flags |= SDL_WINDOW_OPENGL;
  if (settings.resizable && !settings.fullscreen) flags |= SDL_WINDOW_RESIZABLE;
  window_ = SDL_CreateWindow(settings.caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                             settings.height, flags);
  if (!window_) return fail(error, std::string("Cannot create the window: ") + SDL_GetError());
  // Set before the switch: what moves the window there is no place of the person's.
  fullscreen_ = settings.fullscreen;
  if (settings.fullscreen) {
    enterFullscreen();
    SDL_ShowWindow(window_);
  }

  presentation_ = Presentation(settings.width, settings.height);
  maximizedBeforeFullscreen_ = false;
  resizable_ = settings.resizable;
  focused_ = true;
  place_ = Place();
  notePlace();
  SDL_AddEventWatch(&Window::noteQueuedEvent, this);
  createdWindows().push_back(this);
  // Characters come from text input, which must be on for the Char messages.
  SDL_StartTextInput();
  return true;
}

void Window::destroy() {
  if (!window_) return;
  auto& windows = createdWindows();
  windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
  SDL_DelEventWatch(&Window::noteQueuedEvent, this);
  if (destroyedElsewhere_) x11EndWaitsForDestroyedWindow(window_);
  SDL_DestroyWindow(window_);
  window_ = nullptr;
  destroyedElsewhere_ = false;
}

void Window::setProcedure(Procedure procedure) { procedure_ = std::move(procedure); }

void Window::deliver(const Message& message) {
  if (message.type == MessageType::Destroy) destroyedElsewhere_ = true;
  if (procedure_ && procedure_(message)) return;
  // The one default the system gives: Alt+F4 asks to close.
  if (message.type == MessageType::SysKeyDown && message.key == vk::F4 && message.alt) {
    Message close;
    close.type = MessageType::Close;
    close.window = this;
    if (procedure_) procedure_(close);
  }
}

void Window::setCaption(const std::string& caption) {
  if (window_) SDL_SetWindowTitle(window_, caption.c_str());
}

int Window::clientWidth() const { return window_ ? presentation_.pictureWidth() : 0; }

int Window::clientHeight() const { return window_ ? presentation_.pictureHeight() : 0; }

bool Window::setPictureSize(int width, int height) {
  if (!window_) return false;
  if (width <= 0 || height <= 0) {
    log(LogLevel::Error, "Ignoring a picture size of " + std::to_string(width) + "x" + std::to_string(height) + ".");
    return false;
  }
  presentation_.setPictureSize(width, height);
  return true;
}

int Window::surfaceWidth() const {
  int width = 0;
  if (window_) SDL_GetWindowSize(window_, &width, nullptr);
  return width;
}

int Window::surfaceHeight() const {
  int height = 0;
  if (window_) SDL_GetWindowSize(window_, nullptr, &height);
  return height;
}

Letterbox Window::letterbox() const {
  int width = 0, height = 0;
  if (!window_) return Letterbox();
  SDL_GetWindowSize(window_, &width, &height);
  return presentation_.placement(width, height);
}

void Window::surfaceToClient(float& x, float& y) const { letterbox().toPicture(x, y); }

void Window::clientToSurface(float& x, float& y) const { letterbox().toArea(x, y); }

int Window::positionX() const {
  int x = 0;
  if (window_) SDL_GetWindowPosition(window_, &x, nullptr);
  return x;
}

int Window::positionY() const {
  int y = 0;
  if (window_) SDL_GetWindowPosition(window_, nullptr, &y);
  return y;
}

void Window::setPosition(int x, int y) {
  if (window_) SDL_SetWindowPosition(window_, x, y);
}

bool Window::isGone() {
  if (window_ && !destroyedElsewhere_) SDL_PumpEvents();
  return window_ && destroyedElsewhere_;
}

void Window::show() {
  if (!window_ || isGone()) return;
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
}

void Window::setMode(int width, int height, bool fullscreen) {
  if (!window_ || isGone()) return;
  if (width <= 0 || height <= 0) {
    log(LogLevel::Error, "Ignoring a window size of " + std::to_string(width) + "x" + std::to_string(height) + ".");
    return;
  }
  if (fullscreen) {
    if (!fullscreen_) {
      maximizedBeforeFullscreen_ = (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) != 0;
      // The person may have moved it since the last event SDL queued.
      notePlace();
    }
    fullscreen_ = true;
    enterFullscreen();
  } else {
    const bool leaving = fullscreen_;
    if (leaving) {
      SDL_SetWindowFullscreen(window_, 0);
      SDL_SetWindowAlwaysOnTop(window_, SDL_FALSE);
    }
    SDL_SetWindowResizable(window_, resizable_ ? SDL_TRUE : SDL_FALSE);
    // A window the player had maximised is maximised again from the place and size it had
    // before, so that a restore gives those back; without them, the picture's own size.
    const bool maximize = leaving && maximizedBeforeFullscreen_ && resizable_;
    if (maximize)
      SDL_SetWindowSize(window_, place_.known ? place_.width : clientWidth(), place_.known ? place_.height : clientHeight());
    else
      SDL_SetWindowSize(window_, width, height);
    if (leaving) {
      if (place_.known) {
        // SDL places the frame by the borders it knows now, none yet after full screen: the
        // frame the window manager gives back is the one it had there.
        int top = 0, left = 0;
        if (SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) != 0) top = left = 0;
        SDL_SetWindowPosition(window_, place_.x - (place_.left - left), place_.y - (place_.top - top));
      } else {
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
      }
    }
    if (maximize) SDL_MaximizeWindow(window_);
  }
  fullscreen_ = fullscreen;
  SDL_ShowWindow(window_);
}

void Window::notePlace() {
  if (!window_ || fullscreen_) return;
  const Uint32 away = SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED | SDL_WINDOW_FULLSCREEN | SDL_WINDOW_HIDDEN;
  if (SDL_GetWindowFlags(window_) & away) return;
  SDL_GetWindowPosition(window_, &place_.x, &place_.y);
  SDL_GetWindowSize(window_, &place_.width, &place_.height);
  if (SDL_GetWindowBordersSize(window_, &place_.top, &place_.left, nullptr, nullptr) != 0) place_.top = place_.left = 0;
  place_.known = true;
}

int Window::noteQueuedEvent(void* window, SDL_Event* event) {
  Window* self = static_cast<Window*>(window);
  if (event->type == SDL_SYSWMEVENT && x11WindowDestroyed(event->syswm, self->window_)) self->destroyedElsewhere_ = true;
  if (event->type == SDL_WINDOWEVENT && event->window.windowID == self->id() &&
      (event->window.event == SDL_WINDOWEVENT_MOVED || event->window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
    self->notePlace();
  return 1;
}

void Window::enterFullscreen() {
  // Covering the display the window is on is its own doing: without a window manager nobody
  // else resizes it.
  const SDL_Rect display = displayBounds(SDL_GetWindowDisplayIndex(window_));
  if (display.w > 0 && display.h > 0) {
    SDL_SetWindowPosition(window_, display.x, display.y);
    SDL_SetWindowSize(window_, display.w, display.h);
  }
  SDL_SetWindowAlwaysOnTop(window_, SDL_TRUE);
  if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
    log(LogLevel::Error, std::string("Cannot enter full screen: ") + SDL_GetError());
}

uint32_t Window::id() const { return window_ ? SDL_GetWindowID(window_) : 0; }

Window* Window::fromId(uint32_t id) {
  if (id == 0) return nullptr;
  for (Window* window : createdWindows())
    if (window->id() == id) return window;
  return nullptr;
}

Window* Window::fromNative(const SDL_Window* native) {
  if (!native) return nullptr;
  for (Window* window : createdWindows())
    if (window->window_ == native) return window;
  return nullptr;
}

bool Window::isLive(const Window* window) {
  const auto& live = createdWindows();
  return std::find(live.begin(), live.end(), window) != live.end();
}

void Window::forEach(const std::function<void(Window&)>& visit) {
  // A copy: a visit may destroy a window.
  const std::vector<Window*> windows = createdWindows();
  for (Window* window : windows)
    if (isLive(window)) visit(*window);
}

}  // namespace kelmwin
