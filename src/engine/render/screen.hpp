#pragma once
// The screen the game draws to: its size in pixels (the window's drawable size, or the size of a
// headless run), the target frame rate, keep-awake and the requested orientation.
namespace apsis::engine {

enum class ScreenOrientation { Portrait, AutoRotation };

class Screen {
 public:
  static int width() { return width_; }
  static int height() { return height_; }
  static void SetSize(int width, int height);

  // Frames per second the loop aims at (30 or 60); 0 means as fast as the display allows. The
  // current engine's loop keeps it (Engine::targetFrameRate).
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);

  static void SetKeepAwake(bool keepAwake);
  static bool keepAwake() { return keepAwake_; }

  // Desktop windows keep their shape; the setting is remembered for ports that rotate.
  static void SetOrientation(ScreenOrientation o) { orientation_ = o; }
  static ScreenOrientation orientation() { return orientation_; }

 private:
  static inline int width_ = 720;
  static inline int height_ = 1280;
  static inline bool keepAwake_ = false;
  static inline ScreenOrientation orientation_ = ScreenOrientation::Portrait;
};

}  // namespace apsis::engine
