#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "kelmwin/Letterbox.h"
#include "kelmwin/Message.h"
#include "kelmwin/Presentation.h"

struct SDL_Window;
struct SDL_Rect;
union SDL_Event;

namespace kelmwin {

// How a window is created.
struct WindowSettings {
  std::string caption;
  int width = 800;            // client size in pixels: the size of the picture drawn for it
  int height = 600;
  bool fullscreen = false;    // cover the desktop, always on top; the display mode is never changed
  bool resizable = false;     // windowed: the frame can be resized and maximised
  bool opengl = true;         // the window will carry an OpenGL context
  // How long showing the window waits for the window system to put it on the screen before
  // it goes on without it, once per window: far longer than any window manager takes, on a
  // busy machine too. One that holds the window back (hung or stopped) maps it when it can.
  int mapWaitMilliseconds = 20000;
};

// The application's window. Messages for it arrive through pump() at its procedure.
//
// Its client area is the picture drawn for it: the size it was created with, or the one the game
// asks for later (setPictureSize), whatever size the window has on the screen (its surface): full
// screen, or resized by the user or by setMode. The window owns how the picture is shown (its
// Presentation): scaled to the surface at its aspect ratio, with bars where the shapes differ, or
// one to one where the device drawing it says it cannot scale; pointer positions are given in the
// picture's pixels.
class Window {
 public:
  // Handles one message; returns true when it handled it, false to let the layer do the
  // default (Alt+F4 becomes a Close message; nothing else has a default).
  using Procedure = std::function<bool(const Message& message)>;

  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Creates and shows the window: windowed ones centred on the desktop with the given client
  // size, full-screen ones covering it. A windowed one that would not fit the display's usable
  // area (what the window manager leaves to windows, else the whole display) with its frame
  // opens at the largest size of its shape that does, centred there; the picture keeps the size
  // given. False, with the reason in error, when it cannot.
  bool create(const WindowSettings& settings, std::string* error = nullptr);

  // Destroys the window; safe to call when none exists.
  void destroy();

  bool isCreated() const { return window_ != nullptr; }

  // Whether another program destroyed the window: it shows nothing more. Reads what the window
  // system has sent so far into the queue without taking any message from it, so that work
  // running long between pumps (a load) can ask without handling input out of turn, and asks
  // the window system itself, which may have done a destroy it has not yet told of.
  bool isGone();
  // The same from what was read in by the last pump, reading nothing: enough right after one.
  bool destroyed() const { return window_ && destroyedElsewhere_; }

  // Whether a close for the window waits in the queue, not yet handed out by a pump: the window
  // system's close request, a quit, or a signal asking to end (see EndSignals.h). Reads nothing in.
  bool closeWaiting() const;

  // Installs the procedure that receives this window's messages.
  void setProcedure(Procedure procedure);

  // Hands a message to the procedure and applies the default when it is not handled.
  void deliver(const Message& message);

  // Sets the caption (UTF-8).
  void setCaption(const std::string& caption);

  // Client width and height in pixels: the picture's; 0 without a window.
  int clientWidth() const;
  int clientHeight() const;

  // Gives the picture another size, as a game's own change of resolution does. Pointer positions
  // follow at once; the surface keeps its size (setMode changes that). False, with a log line,
  // for a size that is not positive or without a window.
  bool setPictureSize(int width, int height);

  // How the picture is shown, for the device that draws it: it reads the picture's size there
  // and says whether it can scale. Lives as long as the window object.
  Presentation& presentation() { return presentation_; }
  const Presentation& presentation() const { return presentation_; }

  // The window's size on the screen in pixels at the time of the call; 0 without a window.
  int surfaceWidth() const;
  int surfaceHeight() const;

  // Where the client picture lies on the surface now, as it is shown.
  Letterbox letterbox() const;
  // A point of the surface in client pixels, and back.
  void surfaceToClient(float& x, float& y) const;
  void clientToSurface(float& x, float& y) const;

  // Top-left corner of the surface on the desktop.
  int positionX() const;
  int positionY() const;
  void setPosition(int x, int y);

  // Shows the window and raises it; nothing for a window that is gone, nor for one the window
  // system has yet to put on the screen as asked before.
  void show();

  // Switches between windowed presentation with the given surface size and full screen, which
  // covers the desktop whatever the size. Leaving full screen puts the window back where the
  // person last left it (centred when it never was windowed), maximised again when it was
  // before, over the place and size it had before the maximise, which a restore gives back.
  // A windowed change keeps its top-left corner. A window size that would not fit the display
  // is made smaller as at creation, and the window centred. The client size stays. Nothing
  // changes for a window that is gone.
  void setMode(int width, int height, bool fullscreen);

  bool isFullscreen() const { return fullscreen_; }
  bool isResizable() const { return resizable_; }

  // Whether the window holds the keyboard focus, as last reported through Activate.
  bool isFocused() const { return focused_; }

  // The SDL window, for the graphics layer; null without a window.
  SDL_Window* nativeHandle() const { return window_; }

  // The SDL identifier that events carry; 0 without a window.
  uint32_t id() const;

  // The created window with that identifier, or null.
  static Window* fromId(uint32_t id);
  // The created window over that SDL window, or null.
  static Window* fromNative(const SDL_Window* native);

  // Whether the window is one of the created windows.
  static bool isLive(const Window* window);

  // Every created window, for messages that belong to no single window.
  static void forEach(const std::function<void(Window&)>& visit);

  // Records the focus state the last Activate reported (used by the pump).
  void setFocused(bool focused) { focused_ = focused; }

  // Called by the pump: a new window, or one back from full screen that was never framed before,
  // whose frame the window manager has now given reaches past the usable area: it is made to
  // fit it, as at creation, and centred there. Once per such window.
  void keepOnDisplayOnceFramed();

  // Called by the pump as well: a full-screen window that is on the screen is asked to be kept
  // above other windows, once. Asked of a window not there yet, the window manager could take
  // the state for good: icewm then never takes it back, and i3 keeps it in the window's state.
  void keepAboveWhileFullscreen();

 private:
  friend class WindowHold;

  // The borders of the frame the window manager puts around the surface; 0 where none is known.
  struct Frame {
    int top = 0, left = 0, bottom = 0, right = 0;
  };

  // Puts the window over the whole display it is on, on top, in full screen.
  void enterFullscreen();

  // The frame as SDL knows it now: none before the window manager said, nor in full screen.
  Frame frame() const;
  // The usable area of the display the window is on.
  SDL_Rect usableArea() const;
  // Makes a surface size, with the frame around it, fit the area: the largest size of its shape
  // that does, when it does not already. True when it was made smaller.
  static bool fitInto(const SDL_Rect& area, const Frame& frame, int& width, int& height);
  // Puts the frame's top-left corner at that place of the desktop.
  void moveFrameTo(int x, int y);
  // Centres the window, of that frame, in the area.
  void centreIn(const SDL_Rect& area, const Frame& frame);

  // Notes where the window is and its size, when it is windowed and neither maximised nor
  // minimised: the place leaving full screen gives back.
  void notePlace();

  // Sees each event as SDL queues it, in the window system's order, and notes the place as the
  // window moves. The pump reads events later, when a maximise that followed a resize may
  // already show in the window's state, and would miss the size the maximise started from.
  // A window another program destroyed is known as gone from here on, before the pump hands
  // out its Destroy message.
  static int noteQueuedEvent(void* window, SDL_Event* event);
  // Known as gone from here on, and from no other word of it.
  void noteDestroyedElsewhere() { destroyedElsewhere_ = true; }

  // Shows the window, with an end to the wait for the window system's word that it is on the
  // screen: one destroyed before that never is (then known as gone). A close asked meanwhile
  // ends the wait, for the pump to hand out. Once asked, the window is not asked again until
  // the window system has put it there.
  void showOnScreen();

  SDL_Window* window_ = nullptr;
  Procedure procedure_;
  Presentation presentation_;
  bool fullscreen_ = false;
  bool resizable_ = false;
  bool focused_ = true;
  bool maximizedBeforeFullscreen_ = false;
  // Its size and place were chosen without the frame, which the window manager gives later.
  bool fitWhenFramed_ = false;
  // Another program destroyed the window, as noted when the window system's word of it was
  // queued: nothing may be asked of it that waits on the window system (SDL's show, hide and
  // destroy wait for events a gone window never sends).
  bool destroyedElsewhere_ = false;
  // Asked to be put on the screen, it is not there yet: a window manager holds it back. SDL
  // learns of the map when it comes; asking again would only wait as long again.
  bool mapAsked_ = false;
  // The window manager was asked to keep the window above the others.
  bool aboveAsked_ = false;
  std::chrono::milliseconds mapWait_{20000};
  // The window manager does not say where a maximised window goes back to: the last place and
  // size the window had as a plain window are kept here.
  struct Place {
    int x = 0, y = 0, width = 0, height = 0;
    Frame frame;  // its borders there
    bool known = false;
  };
  Place place_;
};

}  // namespace kelmwin
