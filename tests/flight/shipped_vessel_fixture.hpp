#pragma once
// Vessels of the shipped parts, put together in code as a launch does: each part's scene template
// at its place and orientation, joints where attachment surfaces lie on each other (letting fuel
// through when both surfaces do), switch keys against the whole design, then one vessel.
#include <map>
#include <string>
#include <vector>

#include "engine/files.hpp"
#include "engine/node.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/templates.hpp"
#include "parts/blueprint.hpp"
#include "propulsion_fixture.hpp"

namespace apsis::test {

class ShippedVesselTest : public PropulsionTest {
 protected:
  struct Placed {
    std::string name;
    Vector2 position;
    Orientation orientation;
  };

  ShippedVesselTest() {
    engine::PhysicsSystem::Of(engine);
    for (const auto& file : engine::files::ListFiles(engine::files::DataDir() / "Parts"))
      if (auto d = LoadPartData(file, nullptr)) definitions_.emplace(d->name, std::move(*d));
  }

  // The design of a shipped blueprint, its lowest part's origin at x = 0.
  std::vector<Placed> Design(const std::string& blueprint) {
    std::vector<Placed> out;
    const auto text = engine::files::ReadText(engine::files::DataDir() / "Blueprints" / (blueprint + ".bp"));
    if (!text) return out;
    auto bp = Blueprint::Parse(*text);
    if (!bp) return out;
    const float x0 = bp->parts.empty() ? 0 : bp->parts.front().position.x;
    for (const auto& p : bp->parts) out.push_back({p.partName, {p.position.x - x0, p.position.y}, p.orientation});
    return out;
  }

  Part* Instantiate(const Placed& placed) {
    const PartData& d = definitions_.at(placed.name);
    const engine::Template* tpl = engine::Template::Load(d.sceneTemplate);
    if (!tpl) return nullptr;
    engine::Node* node = tpl->Instantiate(nullptr);
    node->SetLocalPosition({placed.position.x, placed.position.y, 0});
    node->SetLocalRotation(static_cast<float>(placed.orientation.z));
    node->SetLocalScale({static_cast<float>(placed.orientation.x), static_cast<float>(placed.orientation.y), 1});
    Part* part = node->GetComponent<Part>();
    part->partData = &d;
    part->orientation = placed.orientation;
    return part;
  }

  // The parts of the design joined into one vessel; parts[i] is design[i].
  Vessel* Launch(const std::vector<Placed>& design, std::vector<Part*>* partsOut = nullptr) {
    std::vector<Part*> parts;
    for (const Placed& placed : design) parts.push_back(Instantiate(placed));
    Frames(1);  // modules start: tanks' masses follow their content
    for (std::size_t i = 0; i < parts.size(); ++i)
      for (std::size_t j = i + 1; j < parts.size(); ++j) {
        const Vector2 anchor = design[j].position - design[i].position;
        const auto& sa = parts[i]->partData->attachmentSurfaces;
        const auto& sb = parts[j]->partData->attachmentSurfaces;
        for (std::size_t a = 0; a < sa.size(); ++a)
          for (std::size_t b = 0; b < sb.size(); ++b)
            if (Part::Joint::SurfacesConnect(anchor, parts[i], sa[a], parts[j], sb[b]) > 0)
              Part::Joint::Create(anchor, parts[i], parts[j], static_cast<int>(a), static_cast<int>(b),
                                  sa[a].fuelFlow && sb[b].fuelFlow);
      }
    for (Part* p : parts) {
      p->CreateKeys(parts);
      p->UpdateData();
      p->UpdateIcon();  // switch outputs reach the scene objects (an engine's interstage)
      p->UpdateDragSurfaces();
    }
    Vessel* v = Form(parts.front());
    Ref::mainVessel = engine::Handle<Vessel>(v);
    if (partsOut) *partsOut = parts;
    return v;
  }

  // One physics step per frame.
  void Steps(int n) { engine.RunFrames(n, engine.fixedDeltaTime()); }

  std::map<std::string, PartData> definitions_;
};

}  // namespace apsis::test
