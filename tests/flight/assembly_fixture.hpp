/*
 * Turns lists of placed parts into built parts or launched vessels, reading the part definitions
 * from the data folder. A test composes a Blueprint, then either builds it directly or launches it
 * by way of the saved record.
 */
#pragma once
// Designs made of the shipped parts, assembled in a flight scene in code.
#include <map>
#include <string>

#include "engine/files.hpp"
#include "flight/create_rocket.hpp"
#include "parts/blueprint.hpp"
#include "vessel_fixture.hpp"

namespace apsis::test {

class AssemblyTest : public VesselTest {
 protected:
  // Reads a definition once and keeps it. A failed load is stored as an empty PartData, whose
  // missing name marks it on later calls. The returned pointers stay valid while others are added,
  // because a std::map doesn't move its elements.
  const PartData* Def(const std::string& name) {
    auto it = defs_.find(name);
    if (it == defs_.end()) {
      auto d = LoadPartData(engine::files::DataDir() / "Parts" / (name + ".json"), nullptr);
      it = defs_.emplace(name, d ? std::move(*d) : PartData{}).first;
      if (!d) return nullptr;
    }
    return it->second.name.empty() ? nullptr : &it->second;
  }
  // The function captures this, so it must not outlive the fixture.
  PartLookup Lookup() {
    return [this](const std::string& name) { return Def(name); };
  }
  static PlacedPartSave At(const std::string& name, Vector2 position, Orientation orientation = {1, 1, 0}) {
    PlacedPartSave s;
    s.partName = name;
    s.position = position;
    s.orientation = orientation;
    return s;
  }
  static Blueprint Design(std::vector<PlacedPartSave> parts) {
    Blueprint b;
    b.parts = std::move(parts);
    return b;
  }
  std::vector<Part*> Build(const Blueprint& b) { return CreateRocket::CreateBuildParts({0, 0, 0}, b, Lookup()); }
  // Launches the design through the ToLaunch record, the pad at the scene origin.
  std::vector<Vessel*> Launch(const Blueprint& b) {
    EXPECT_TRUE(Ref::SaveJsonString(b.ToText(false), Saving::SaveKey::ToLaunch));
    return Launch();
  }
  std::vector<Vessel*> Launch() {
    const Double3 pad{365, home.home->Radius() + 25.5, 0};
    Origin(pad);
    return controller->CreatePartsFromBuild(pad, Lookup());
  }

 private:
  std::map<std::string, PartData> defs_;
};

}  // namespace apsis::test
