#pragma once
// Places the map's labels: each new label is checked against those placed before it this frame;
// where two overlap the one of lower priority (the newer on a tie) fades with the overlap and is
// hidden once it is covered.
#include <string>

#include "map/map_frame.hpp"

namespace apsis {

class ElementManager {
 public:
  // World size of one font unit at zoom 10000 m (labels keep their screen size).
  static constexpr float kFontUnit = 0.0009f;

  void Reset(MapFrame& frame, double zoom);
  void DrawTextElement(const std::string& text, int fontSize, float alpha, int priority, Vector2 position);
  // A box that is no text (the selection menu) but keeps labels from covering it.
  void RegisterElement(int priority, Vector2 halfSize, Vector2 position);

  // Half extents of a text of that font size at the current zoom.
  Vector2 TextExtent(const std::string& text, int fontSize) const;

 private:
  void Register(int priority, Vector2 halfSize, Vector2 position, int labelIndex);
  struct Element {
    int priority;
    Vector2 halfSize, position;
    int label;  // index in the frame's labels, -1 for a plain box
  };
  MapFrame* frame_ = nullptr;
  double zoom_ = 0;
  std::vector<Element> elements_;
};

}  // namespace apsis
