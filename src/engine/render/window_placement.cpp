/*
 * Decides where the window opens and keeps that choice in the key-value store. LoadWindowPlacement
 * feeds ChoosePlacement, which keeps the saved rectangle if a display can show it and otherwise
 * asks FitWindow for a fresh one.
 */
#include "engine/render/window_placement.hpp"

#include <algorithm>
#include <cmath>

#include "engine/store.hpp"

namespace apsis::engine {
namespace {

// How much of the window's top strip (where the title bar is) must be on a display to reach it.
constexpr int kGrabWidth = 64;
constexpr int kGrabHeight = 24;
constexpr int kMinSide = 120;

// On a 1920x1080 display at 0,0 a 540-wide window at x = 1856 shows 64 points and passes, while x
// = 1870 shows 50 and fails. At y = -10 just 14 of the 24 strip rows are visible, so it fails too.
bool Reachable(const WindowRect& w, const WindowRect& d) {
  const int left = std::max(w.x, d.x), right = std::min(w.x + w.w, d.x + d.w);
  const int top = std::max(w.y, d.y), bottom = std::min(w.y + kGrabHeight, d.y + d.h);
  return right - left >= std::min(kGrabWidth, w.w) && bottom - top >= kGrabHeight && w.w <= d.w && w.h <= d.h;
}

}  // namespace

// Height leads and width caps it: 600x1000 at aspect 0.75 first gives 675x900, wider than 540, so
// the result is 540x720 at 30,140.
WindowRect FitWindow(const WindowRect& usable, float aspect, float fill) {
  const float maxW = usable.w * fill, maxH = usable.h * fill;
  float h = maxH, w = h * aspect;
  if (w > maxW) {
    w = maxW;
    h = w / aspect;
  }
  WindowRect r;
  r.w = std::max(kMinSide, static_cast<int>(std::lround(w)));
  r.h = std::max(kMinSide, static_cast<int>(std::lround(h)));
  r.x = usable.x + (usable.w - r.w) / 2;
  r.y = usable.y + (usable.h - r.h) / 2;
  return r;
}

WindowPlacement ChoosePlacement(const std::optional<WindowPlacement>& saved, std::span<const WindowRect> displays,
                                float aspect) {
  if (saved && saved->rect.w >= kMinSide && saved->rect.h >= kMinSide)
    for (const WindowRect& d : displays)
      if (Reachable(saved->rect, d)) return *saved;
  // Without any display information, a phone-shaped window of a size every desktop has.
  const WindowRect primary = displays.empty() ? WindowRect{0, 0, 600, 1000} : displays.front();
  return {FitWindow(primary, aspect), false};
}

std::optional<WindowPlacement> LoadWindowPlacement(Store& store) {
  for (const char* key : {"window.x", "window.y", "window.w", "window.h"})
    if (!store.Has(key)) return std::nullopt;
  // Clamped before narrowing to int, which also keeps sums such as x + w in Reachable from
  // overflowing.
  auto get = [&](const char* key) {
    return static_cast<int>(std::clamp<int64_t>(store.GetInt(key), -1'000'000, 1'000'000));
  };
  WindowPlacement p;
  p.rect = {get("window.x"), get("window.y"), get("window.w"), get("window.h")};
  p.fullscreen = store.GetInt("window.fullscreen") == 1;
  return p;
}

void SaveWindowPlacement(Store& store, const WindowPlacement& p) {
  store.SetInt("window.x", p.rect.x);
  store.SetInt("window.y", p.rect.y);
  store.SetInt("window.w", p.rect.w);
  store.SetInt("window.h", p.rect.h);
  store.SetInt("window.fullscreen", p.fullscreen ? 1 : 0);
}

}  // namespace apsis::engine
