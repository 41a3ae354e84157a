#pragma once
// Vessels with physics, the message line and the shipped part set, for the staging, landing and
// docking modules.
#include <map>
#include <string>

#include "core/menu_manager.hpp"
#include "engine/files.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/templates.hpp"
#include "engine/ui/ui_layout.hpp"
#include "vessel_fixture.hpp"

namespace apsis::test {

class StagingTest : public VesselTest {
 protected:
  StagingTest() {
    engine.AddSystem<engine::PhysicsSystem>();
    engine::InstantiateUILayout("MenuManager");
    Ref::noGravity = Ref::noDrag = true;
    for (const auto& file : engine::files::ListFiles(engine::files::DataDir() / "Parts"))
      if (auto d = LoadPartData(file, nullptr)) definitions_.emplace(d->name, std::move(*d));
  }
  ~StagingTest() override { Ref::noGravity = Ref::noDrag = false; }

  // A shipped part as the assembly makes it, at a place in the scene (joined and formed later).
  Part* Shipped(const std::string& name, Vector2 at, Orientation orientation = {}) {
    const PartData& d = definitions_.at(name);
    const engine::Template* tpl = engine::Template::Load(d.sceneTemplate);
    if (!tpl) return nullptr;
    engine::Node* node = tpl->Instantiate(nullptr);
    node->SetLocalPosition({at.x, at.y, 0});
    Part* part = node->GetComponent<Part>();
    part->partData = &d;
    part->orientation = orientation;
    part->CreateKeys({part});
    part->UpdateData();
    part->UpdateIcon();
    return part;
  }
  const PartData& Definition(const std::string& name) const { return definitions_.at(name); }

  template <typename M>
  M* AddModule(Part* part) {
    M* m = part->node()->template AddComponent<M>();
    part->modules.push_back(m);
    return m;
  }
  static std::string Message() { return MenuManager::main ? MenuManager::main->messageText() : std::string(); }
  static void ClearMessage() { MenuManager::ShowMsg("", 0, true); }
  static Vector2 Momentum(Vessel* v) { return Body(v).GetVelocity() * Body(v).GetMass(); }
  float Step() const { return engine.fixedDeltaTime(); }

 private:
  std::map<std::string, PartData> definitions_;
};

}  // namespace apsis::test
