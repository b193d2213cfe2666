#include "kelmwin/Presentation.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace kelmwin {
namespace {

// A handful of windows at most: a list is enough.
std::vector<std::pair<const SDL_Window*, Presentation>>& stated() {
  static std::vector<std::pair<const SDL_Window*, Presentation>> presentations;
  return presentations;
}

auto find(const SDL_Window* window) {
  auto& list = stated();
  return std::find_if(list.begin(), list.end(), [window](const auto& entry) { return entry.first == window; });
}

}  // namespace

Letterbox Presentation::placement(int areaWidth, int areaHeight) const {
  if (scaled) return Letterbox::fit(pictureWidth, pictureHeight, areaWidth, areaHeight);
  // One to one: the picture's pixels are the area's, whatever their sizes.
  Letterbox box;
  if (pictureWidth <= 0 || pictureHeight <= 0) return box;
  box.pictureWidth = box.width = pictureWidth;
  box.pictureHeight = box.height = pictureHeight;
  return box;
}

void Presentation::set(const SDL_Window* window, const Presentation& presentation) {
  if (!window) return;
  const auto found = find(window);
  if (found != stated().end())
    found->second = presentation;
  else
    stated().emplace_back(window, presentation);
}

void Presentation::forget(const SDL_Window* window) {
  const auto found = find(window);
  if (found != stated().end()) stated().erase(found);
}

bool Presentation::of(const SDL_Window* window, Presentation& presentation) {
  const auto found = find(window);
  if (found == stated().end()) return false;
  presentation = found->second;
  return true;
}

}  // namespace kelmwin
