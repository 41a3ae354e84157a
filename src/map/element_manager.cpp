#include "map/element_manager.hpp"

#include <algorithm>
#include <cmath>

namespace apsis {

void ElementManager::Reset(MapFrame& frame, double zoom) {
  frame_ = &frame;
  zoom_ = zoom;
  elements_.clear();
  frame.labels.clear();
}

Vector2 ElementManager::TextExtent(const std::string& text, int fontSize) const {
  // Widest line, in characters (UTF-8 continuation bytes do not count); CJK glyphs are about
  // twice as wide as Latin ones, which the byte count of their three-byte form roughly gives.
  int lines = 1, widest = 0, current = 0;
  for (unsigned char c : text) {
    if (c == '\n') {
      ++lines;
      current = 0;
      continue;
    }
    if ((c & 0xC0) != 0x80) ++current;
    else if ((c & 0xF0) == 0xE0) ++current;
    widest = std::max(widest, current);
  }
  float unit = static_cast<float>(fontSize * kFontUnit * zoom_ / 10000);
  return {0.5f * 0.55f * widest * unit * 0.85f, 0.5f * lines * unit * 0.85f};
}

void ElementManager::DrawTextElement(const std::string& text, int fontSize, float alpha, int priority,
                                     Vector2 position) {
  if (!(alpha > 0) || frame_ == nullptr) return;
  Vector2 extent = TextExtent(text, fontSize);
  frame_->labels.push_back({text, position, static_cast<float>(fontSize), std::min(alpha, 1.0f), priority, extent});
  Register(priority, extent, position, static_cast<int>(frame_->labels.size()) - 1);
}

void ElementManager::RegisterElement(int priority, Vector2 halfSize, Vector2 position) {
  Register(priority, halfSize, position, -1);
}

void ElementManager::Register(int priority, Vector2 halfSize, Vector2 position, int labelIndex) {
  const float margin = static_cast<float>(zoom_ / 10000 * 0.01);
  for (const Element& other : elements_) {
    float gapX = std::fabs(position.x - other.position.x) - (halfSize.x + other.halfSize.x);
    float gapY = std::fabs(position.y - other.position.y) - (halfSize.y + other.halfSize.y);
    if (gapX > margin || gapY > margin) continue;  // apart
    // Fades from a margin apart down to touching; overlapping, it is hidden.
    float f = std::max(gapX, gapY) / margin;
    int loser = priority > other.priority ? other.label : labelIndex;
    if (loser < 0) continue;
    MapFrame::Label& label = frame_->labels[loser];
    label.alpha = f > 0 ? std::min(label.alpha, f) : 0;
  }
  elements_.push_back({priority, halfSize, position, labelIndex});
}

}  // namespace apsis
