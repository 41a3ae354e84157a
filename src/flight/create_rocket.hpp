#pragma once
// Rocket assembly: a stored design becomes runtime parts at a place in the scene, joined wherever
// two of their surfaces lie on each other, sorted so that control parts come first (the first vessel
// formed, the main one, can then be controlled).
#include <string>
#include <vector>

#include "engine/math.hpp"
#include "parts/blueprint.hpp"
#include "parts/orientation.hpp"
#include "parts/placed_part_save.hpp"

namespace apsis {

namespace engine {
class Node;
class Template;
}
class Part;

class CreateRocket {
 public:
  // Runtime part k is placed part k of the design after parts without a definition, a scene
  // template or a Part in it were dropped (each with a logged line); then sorted by SortByControl.
  // The game looks definitions up with Build::LoadedParts().
  static std::vector<Part*> CreateBuildParts(Vector3 createPos, const Blueprint& toLaunch, const PartLookup& lookup);
  // Control parts first; the order within each group is kept, so the same design always gives the
  // same order.
  static bool SortByControl(const Part* a, const Part* b);
  // An instance of the template under parent at localPosition, with the orientation and skin applied
  // and the keys stored (used by the save loader and by fairings). Null, logged, when the template
  // has no Part.
  static Part* CreatePart(const engine::Template& sceneTemplate, const PartData& partData, const Orientation& orientation,
                          engine::Node* parent, Vector3 localPosition, int skinId,
                          std::vector<std::string> interactionKeys);

  // Pairs of touching surfaces of the placed parts, in the order i < j, surface of i, surface of j:
  // (i, fs, j, ts). Surfaces are bucketed by the line they lie on, so a large design is not searched
  // pair by pair.
  struct Contact {
    int from, fromSurface, to, toSurface;
    bool resourceFlow;
  };
  static std::vector<Contact> FindContacts(const std::vector<PlacedPart>& placed);
};

}  // namespace apsis
