#pragma once
// Parts made in code on a fresh engine: box definitions with the four usual surfaces, and vessel hooks
// that record what a part asks of its vessel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/component_types.hpp"
#include "support/log_capture.hpp"
#include "engine/object.hpp"
#include "flight/part.hpp"
#include "parts/part_data.hpp"

namespace apsis::test {

// A w × h box standing on its origin: bottom 0, top 1, left 2, right 3; one drag face per surface.
inline PartData BoxPart(const std::string& name, float w, float h) {
  PartData d;
  d.name = name;
  d.attachmentSurfaces = {{"bottom", {w, 0}, {-w / 2, 0}, true},
                          {"top", {w, 0}, {-w / 2, h}, true},
                          {"left", {0, h}, {-w / 2, 0}, false},
                          {"right", {0, h}, {w / 2, 0}, false}};
  d.centerOfRotation = {0, h / 2};
  d.TransferSurfaces();
  return d;
}

// Whether some logged line contains part.
inline bool Logged(const apsis::testing::LogCapture& log, const std::string& part) {
  for (const auto* list : {&log.errors, &log.infos})
    for (const auto& l : *list)
      if (l.find(part) != std::string::npos) return true;
  return false;
}

class FlightTest : public ::testing::Test {
 protected:
  FlightTest() {
    app::RegisterComponentTypes();
    saved_ = Part::vesselHooks;
    Part::vesselHooks = {};
  }
  ~FlightTest() override { Part::vesselHooks = saved_; }

  Part* MakePart(const PartData& data, Vector2 position, Orientation orientation = {},
                 engine::Node* parent = nullptr) {
    engine::Node* n = engine::Node::Create(data.name, parent);
    n->SetLocalPosition({position.x, position.y, 0});
    Part* p = n->AddComponent<Part>();
    p->partData = &data;
    p->orientation = orientation;
    return p;
  }

  engine::Engine engine;

 private:
  VesselHooks saved_;
};

}  // namespace apsis::test
