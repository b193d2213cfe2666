/*
 * Builds SDL colour cursors from decoded cursor files and keeps one selection for the whole
 * process. create checks the file's frames and steps, then turns each RGBA frame into an SDL
 * cursor. select records the cursor and when it was chosen, and shows the frame of its first step.
 * animate, called repeatedly, picks the frame from the time since selection. The file-local
 * selection, start time, frame on screen and visibility are shared by every cursor, and SDL calls
 * are skipped while video is not running.
 */
#include "kelmwin/Cursor.h"

#include <SDL.h>

#include "kelmwin/Clock.h"
#include "kelmwin/Video.h"

namespace kelmwin {
namespace {

const Cursor* selectedCursor = nullptr;
double selectedSince = 0;
// The frame last handed to SDL, so show can skip repeating SDL_SetCursor; null stands for the
// default cursor.
SDL_Cursor* shownFrame = nullptr;
bool visible = true;

std::unique_ptr<Cursor> fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return nullptr;
}

void show(SDL_Cursor* frame) {
  if (frame == shownFrame) return;
  shownFrame = frame;
  if (videoRunning()) SDL_SetCursor(frame ? frame : SDL_GetDefaultCursor());
}

}  // namespace

Cursor::~Cursor() {
  // A destroyed cursor must not stay selected, or animate would show its freed frames.
  if (selectedCursor == this) select(nullptr);
  for (SDL_Cursor* frame : frames_) SDL_FreeCursor(frame);
}

std::unique_ptr<Cursor> Cursor::create(const CursorFile& file, std::string* error) {
  if (file.frames.empty()) return fail(error, "cursor has no frames");
  // Each step must name an existing frame and last at least one jiffy, which keeps animate's
  // indexing and cycle arithmetic valid.
  for (const CursorStep& step : file.steps)
    if (step.frame < 0 || static_cast<size_t>(step.frame) >= file.frames.size() || step.jiffies <= 0)
      return fail(error, "cursor step names no frame");
  if (!initVideo()) return fail(error, "no display for cursors");
  std::unique_ptr<Cursor> cursor(new Cursor());
  for (const CursorImage& image : file.frames) {
    // The picture needs exactly 4 bytes per pixel: a 32 by 32 frame needs 4096 bytes.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
      return fail(error, "cursor frame has no valid picture");
    // The surface wraps the image's bytes rather than owning them, and it is freed once the cursor
    // has been made from it.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(image.pixels.data()), image.width, image.height, 32, image.width * 4,
        SDL_PIXELFORMAT_RGBA32);
    // Returning here destroys the partly built cursor, whose destructor frees the frames made so
    // far.
    if (!surface) return fail(error, std::string("cannot make a cursor picture: ") + SDL_GetError());
    SDL_Cursor* frame = SDL_CreateColorCursor(surface, image.hotspotX, image.hotspotY);
    SDL_FreeSurface(surface);
    if (!frame) return fail(error, std::string("cannot make a cursor: ") + SDL_GetError());
    cursor->frames_.push_back(frame);
  }
  cursor->steps_ = file.steps;
  cursor->cycleJiffies_ = file.cycleJiffies();
  return cursor;
}

std::unique_ptr<Cursor> Cursor::load(const std::string& path, std::string* error) {
  CursorFile file;
  if (!CursorFile::load(path, file, error)) return nullptr;
  return create(file, error);
}

void Cursor::select(const Cursor* cursor) {
  selectedCursor = cursor;
  selectedSince = monotonicMilliseconds();
  // Clearing the cache makes show call SDL even when the new cursor's first frame equals the one
  // on screen.
  shownFrame = nullptr;
  if (!cursor) {
    if (videoRunning()) SDL_SetCursor(SDL_GetDefaultCursor());
    return;
  }
  // A cursor without steps is static and shows frame 0.
  const int first = cursor->steps_.empty() ? 0 : cursor->steps_.front().frame;
  show(cursor->frames_[first]);
}

const Cursor* Cursor::selected() { return selectedCursor; }

void Cursor::setVisible(bool show) {
  visible = show;
  if (videoRunning()) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

bool Cursor::isVisible() { return visible; }

void Cursor::animate() {
  const Cursor* cursor = selectedCursor;
  if (!cursor || !cursor->isAnimated() || cursor->cycleJiffies_ <= 0) return;
  // Where the clock stands in the cycle decides the frame, so a slow frame never drifts it.
  const double jiffies = (monotonicMilliseconds() - selectedSince) * 60.0 / 1000.0;
  long long position = static_cast<long long>(jiffies) % cursor->cycleJiffies_;
  for (const CursorStep& step : cursor->steps_) {
    if (position < step.jiffies) {
      show(cursor->frames_[step.frame]);
      return;
    }
    position -= step.jiffies;
  }
}

}  // namespace kelmwin
