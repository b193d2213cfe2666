#include "kelmwin/Window.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "kelmwin/EndSignals.h"
#include "kelmwin/Log.h"
#include "kelmwin/Video.h"
#include "kelmwin/VirtualKey.h"
#include "X11Side.h"
#include "X11WindowEvents.h"
#include "X11WindowManager.h"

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

  // Shown once the watch for its destruction is in place. A full-screen window is made full
  // screen first, as a switch makes it, over the display it is on, before anyone sees it.
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (settings.opengl) flags |= SDL_WINDOW_OPENGL;
  // Also in full screen: a window manager judges a window by what it first sees of it, and i3
  // floats one of a fixed size for good, above every window it tiles.
  if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  // A window larger than the display would show neither its frame nor the whole picture. Its
  // frame is known only once it shows.
  int width = settings.width, height = settings.height;
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  SDL_Rect area{0, 0, 0, 0};
  if (!settings.fullscreen && SDL_GetDisplayUsableBounds(0, &area) == 0 && fitInto(area, Frame(), width, height)) {
    x = area.x + (area.w - width) / 2;
    y = area.y + (area.h - height) / 2;
  }
  window_ = SDL_CreateWindow(settings.caption.c_str(), x, y, width, height, flags);
  if (!window_) return fail(error, std::string("Cannot create the window: ") + SDL_GetError());
  // Watched before it shows: another program may destroy the window as it does.
  SDL_AddEventWatch(&Window::noteQueuedEvent, this);
  // Set before the switch: what moves the window there is no place of the person's.
  fullscreen_ = settings.fullscreen;
  fitWhenFramed_ = false;
  mapAsked_ = false;
  aboveAsked_ = false;
  mapWait_ = std::chrono::milliseconds(std::max(0, settings.mapWaitMilliseconds));
  if (settings.fullscreen) {
    enterFullscreen();
    showOnScreen();
  } else {
    showOnScreen();
    // The window manager framed the window before it showed; SDL learns the frame from the
    // events that said so.
    fitWhenFramed_ = true;
    SDL_PumpEvents();
    keepOnDisplayOnceFramed();
  }

  presentation_ = Presentation(settings.width, settings.height);
  maximizedBeforeFullscreen_ = false;
  resizable_ = settings.resizable;
  focused_ = true;
  place_ = Place();
  notePlace();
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
  // Also when the window seems there: another program may have destroyed it unheard of.
  x11EndWaitsForDestroyedWindow(window_);
  SDL_DestroyWindow(window_);
  window_ = nullptr;
  destroyedElsewhere_ = false;
  mapAsked_ = false;
  aboveAsked_ = false;
}

bool Window::closeWaiting() const {
  if (!window_) return false;
  if (endSignalWaiting() || SDL_HasEvent(SDL_QUIT)) return true;
  const int count = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
  if (count <= 0) return false;
  std::vector<SDL_Event> events(static_cast<size_t>(count));
  const int peeked = SDL_PeepEvents(events.data(), count, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
  const Uint32 mine = id();
  for (int i = 0; i < peeked; ++i)
    if (events[i].window.event == SDL_WINDOWEVENT_CLOSE && events[i].window.windowID == mine) return true;
  return false;
}

void Window::setProcedure(Procedure procedure) { procedure_ = std::move(procedure); }

void Window::deliver(const Message& message) {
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
  if (window_ && !destroyedElsewhere_ && !x11WindowExists(window_)) destroyedElsewhere_ = true;
  return destroyed();
}

void Window::show() {
  if (!window_ || isGone()) return;
  showOnScreen();
  if (!destroyedElsewhere_) SDL_RaiseWindow(window_);
}

void Window::showOnScreen() {
  // Shown already: SDL waits for nothing. Asked already: SDL learns of the map when it comes.
  if (destroyedElsewhere_ || mapAsked_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN)) return;
  switch (x11MapAndWait(window_, mapWait_, [this] { return destroyedElsewhere_ || closeWaiting(); })) {
    case X11MapOutcome::Destroyed:
      destroyedElsewhere_ = true;
      return;
    case X11MapOutcome::Over:
      // Gone, or asked to close: the window waits no longer, and the pump hands the close out.
      // The map may still come.
      mapAsked_ = !destroyedElsewhere_ && !(SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN);
      return;
    case X11MapOutcome::NoWord:
      mapAsked_ = true;
      log(LogLevel::Warning, "The window system has not put the window on the screen yet; going on without it.");
      return;
    case X11MapOutcome::Mapped:
    case X11MapOutcome::NotX11:
      // SDL may have heard the map itself as the wait read its events in: its show then does
      // nothing, not even what it does for a window no manager gives the keyboard.
      if (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN)
        x11FocusWhereNoManager(window_);
      else
        SDL_ShowWindow(window_);
      keepAboveWhileFullscreen();
      return;
  }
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
    fitWhenFramed_ = false;
    enterFullscreen();
  } else {
    const bool leaving = fullscreen_;
    if (leaving) {
      SDL_SetWindowFullscreen(window_, 0);
      if (aboveAsked_) x11AskAbove(window_, false);
      aboveAsked_ = false;
    }
    SDL_SetWindowResizable(window_, resizable_ ? SDL_TRUE : SDL_FALSE);
    // A window the player had maximised is maximised again from the place and size it had
    // before, so that a restore gives those back; without them, the picture's own size.
    const bool maximize = leaving && maximizedBeforeFullscreen_ && resizable_;
    // The frame the window manager gives back after full screen is the one it had before.
    const Frame frameAround = leaving && place_.known ? place_.frame : frame();
    const SDL_Rect area = usableArea();
    const bool fitted = !maximize && fitInto(area, frameAround, width, height);
    if (maximize)
      SDL_SetWindowSize(window_, place_.known ? place_.width : clientWidth(), place_.known ? place_.height : clientHeight());
    else
      SDL_SetWindowSize(window_, width, height);
    if (fitted)
      centreIn(area, frameAround);
    else if (leaving && place_.known)
      moveFrameTo(place_.x - place_.frame.left, place_.y - place_.frame.top);
    else if (leaving)
      SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    // A window that was never framed gets its frame back only later.
    if (leaving && !maximize && !place_.known) fitWhenFramed_ = true;
    if (maximize) SDL_MaximizeWindow(window_);
  }
  fullscreen_ = fullscreen;
  showOnScreen();
}

void Window::notePlace() {
  if (!window_ || fullscreen_) return;
  const Uint32 away = SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED | SDL_WINDOW_FULLSCREEN | SDL_WINDOW_HIDDEN;
  if (SDL_GetWindowFlags(window_) & away) return;
  SDL_GetWindowPosition(window_, &place_.x, &place_.y);
  SDL_GetWindowSize(window_, &place_.width, &place_.height);
  place_.frame = frame();
  place_.known = true;
}

Window::Frame Window::frame() const {
  Frame frame;
  if (SDL_GetWindowBordersSize(window_, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0) frame = Frame();
  return frame;
}

SDL_Rect Window::usableArea() const {
  SDL_Rect area{0, 0, 0, 0};
  const int index = SDL_GetWindowDisplayIndex(window_);
  if (index < 0 || SDL_GetDisplayUsableBounds(index, &area) != 0) SDL_GetDisplayUsableBounds(0, &area);
  return area;
}

bool Window::fitInto(const SDL_Rect& area, const Frame& frame, int& width, int& height) {
  const int roomWidth = area.w - frame.left - frame.right;
  const int roomHeight = area.h - frame.top - frame.bottom;
  if (roomWidth <= 0 || roomHeight <= 0 || (width <= roomWidth && height <= roomHeight)) return false;
  const Letterbox box = Letterbox::fit(width, height, roomWidth, roomHeight);
  width = box.width;
  height = box.height;
  return true;
}

void Window::moveFrameTo(int x, int y) {
  // SDL places the frame by the borders it knows now, which may not be the frame's yet.
  const Frame known = frame();
  SDL_SetWindowPosition(window_, x + known.left, y + known.top);
}

void Window::centreIn(const SDL_Rect& area, const Frame& frame) {
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  moveFrameTo(area.x + (area.w - (frame.left + width + frame.right)) / 2,
              area.y + (area.h - (frame.top + height + frame.bottom)) / 2);
}

void Window::keepOnDisplayOnceFramed() {
  if (!window_ || !fitWhenFramed_ || fullscreen_ || destroyedElsewhere_) return;
  const Frame around = frame();
  if (around.top == 0 && around.left == 0 && around.bottom == 0 && around.right == 0) return;
  fitWhenFramed_ = false;
  // Maximised or minimised, it is where the window manager keeps it.
  if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) return;
  const SDL_Rect area = usableArea();
  int x = 0, y = 0, width = 0, height = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  SDL_GetWindowSize(window_, &width, &height);
  if (area.w <= 0 || area.h <= 0 ||
      (x - around.left >= area.x && y - around.top >= area.y && x + width + around.right <= area.x + area.w &&
       y + height + around.bottom <= area.y + area.h))
    return;
  if (fitInto(area, around, width, height)) SDL_SetWindowSize(window_, width, height);
  centreIn(area, around);
}

void Window::keepAboveWhileFullscreen() {
  // SDL's own asking writes the state on a window that is not on the screen yet.
  if (!window_ || !fullscreen_ || aboveAsked_ || destroyedElsewhere_ || !(SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN))
    return;
  aboveAsked_ = x11AskAbove(window_, true);
}

int Window::noteQueuedEvent(void* window, SDL_Event* event) {
  Window* self = static_cast<Window*>(window);
  if (event->type == SDL_SYSWMEVENT && x11WindowDestroyed(event->syswm, self->window_)) self->destroyedElsewhere_ = true;
  // Put on the screen at last; hidden again later, it is asked again.
  if (event->type == SDL_WINDOWEVENT && event->window.windowID == self->id() && event->window.event == SDL_WINDOWEVENT_SHOWN)
    self->mapAsked_ = false;
  if (event->type == SDL_WINDOWEVENT && event->window.windowID == self->id() &&
      (event->window.event == SDL_WINDOWEVENT_MOVED || event->window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
    self->notePlace();
  return 1;
}

void Window::enterFullscreen() {
  // Covering the display the window is on is its own doing: without a window manager nobody
  // else resizes it. A window not shown yet is put there before it shows, under one too (one
  // leaving full screen gives back the size it first saw). A shown one is left to a window
  // manager that takes the full-screen state: fluxbox keeps a framed window it finds already
  // of the display's size below its title strip.
  const SDL_Rect display = displayBounds(SDL_GetWindowDisplayIndex(window_));
  const bool shown = (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN) != 0;
  if (display.w > 0 && display.h > 0 && !(shown && x11ManagerTakesFullscreen(window_))) {
    SDL_SetWindowPosition(window_, display.x, display.y);
    SDL_SetWindowSize(window_, display.w, display.h);
  }
  keepAboveWhileFullscreen();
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
