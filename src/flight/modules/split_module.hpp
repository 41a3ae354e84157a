#pragma once
// A part that breaks into pieces when used (fairings): each piece is a new runtime part of the same
// definition that shows only its own half, takes over the joints of some of the split part's
// surfaces and is pushed away. Connected fairing parts split together.
#include <vector>

#include "engine/handle.hpp"
#include "flight/module.hpp"
#include "flight/vessel_modules.hpp"
#include "orbit/double3.hpp"

namespace apsis::engine {
class Node;
}

namespace apsis {

class SplitModule : public Module, public SplitKind {
 public:
  struct Piece {
    Vector2 separationForce;  // in the piece's own frame
    std::vector<engine::Handle<engine::Node>> toDisable;  // the other pieces' visuals and colliders
    std::vector<int> transferSurfaces;

    static bool ReadField(const engine::Json& j, Piece& out, const engine::RefResolver* refs);
  };

  bool fairing = false;
  bool triggerPartsAfterSeparation = false;
  FloatValueHolder pieceIndex{-1};  // -1: not split; otherwise which piece this part is
  std::vector<Piece> pieces;

  bool IsSorted() const override { return true; }
  std::vector<SaveVariable> SaveVariables() override { return {&pieceIndex}; }
  void OnPartUsed() override { Split(); }
  void OnPartLoaded() override { UpdatePieceActive(); }

  bool IsPiece() const { return pieceIndex.floatValue() != -1; }
  void UpdatePieceActive();
  void Split();
  // Replaces the part by its pieces, appending their modules to partsToPush.
  void Deploy(std::vector<engine::Handle<SplitModule>>& partsToPush);
  // This module first, then every split part reached through split parts, breadth-first.
  std::vector<SplitModule*> GetConnectedFairings();
};

}  // namespace apsis
