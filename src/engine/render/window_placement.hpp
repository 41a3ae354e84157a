#pragma once
// Where the desktop window opens: on the first start as large as the display's usable area allows
// at the game's aspect, later where the player left it, unless that place is on no display any
// more (a monitor unplugged, a smaller screen).
#include <optional>
#include <span>

namespace apsis::engine {

class Store;

struct WindowRect {
  int x = 0, y = 0, w = 0, h = 0;  // screen points, top-left corner
  friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

struct WindowPlacement {
  WindowRect rect;
  bool fullscreen = false;
  friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

// The largest rectangle of `aspect` (width / height) that takes at most `fill` of the usable area
// each way, centred in it (the rest is room for the window frame).
WindowRect FitWindow(const WindowRect& usable, float aspect, float fill = 0.9f);

// The saved placement when its title strip lies on one of the displays and it fits that display;
// otherwise the first-start window on the primary display (the first one).
WindowPlacement ChoosePlacement(const std::optional<WindowPlacement>& saved, std::span<const WindowRect> displays,
                                float aspect);

// Kept in the store under "window.x", "window.y", "window.w", "window.h", "window.fullscreen";
// saving does not flush.
std::optional<WindowPlacement> LoadWindowPlacement(Store& store);
void SaveWindowPlacement(Store& store, const WindowPlacement& placement);

}  // namespace apsis::engine
