#pragma once
// The part a finger carries in the build scene: turned, mirrored and reskinned about its pivot while
// held. Its icon floats above the design and shows only the keys of the held place.
#include <memory>

#include "engine/handle.hpp"
#include "parts/placed_part.hpp"

namespace apsis {

namespace engine {
class Node;
}

class HoldingPart {
 public:
  static constexpr int kSortingOffset = 100;

  // The part's origin is at finger position + holdingOffset, in world units.
  Vector2 holdingOffset;
  std::shared_ptr<PlacedPart> part;
  engine::Handle<engine::Node> partIcon;

  HoldingPart() = default;
  HoldingPart(Vector2 holdingOffset, std::shared_ptr<PlacedPart> part, engine::Handle<engine::Node> icon = {});

  // Empty: no holder, no part, or a part without definition.
  static bool isNull(const HoldingPart* h);

  // The argument is not used; the pivot (the definition's centre of rotation) stays under the finger.
  void Rotate90(float roundStregth);
  void FlipX(float roundStregth);
  void FlipY(float roundStregth);
  void NextSkin();

 private:
  void Turn(void (Orientation::*change)());
};

}  // namespace apsis
