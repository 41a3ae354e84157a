// Per-step work of fuel flow and of engines and RCS thrusters on one vessel.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "app/component_types.hpp"
#include "core/input_controller.hpp"
#include "core/ref.hpp"
#include "engine/engine.hpp"
#include "engine/files.hpp"
#include "engine/layers.hpp"
#include "engine/node.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/physics/rigidbody.hpp"
#include "flight/controller.hpp"
#include "flight/modules/engine_module.hpp"
#include "flight/modules/flow_module.hpp"
#include "flight/modules/move_module.hpp"
#include "flight/modules/rcs_module.hpp"
#include "flight/modules/resource_module.hpp"
#include "flight/part.hpp"
#include "flight/parts_manager.hpp"
#include "flight/vessel.hpp"
#include "planets/planet.hpp"
#include "box_part.hpp"

namespace {

using namespace apsis;

// The world both benchmarks build their vessel in. Parts keep pointers to box and the controller
// points to home, so a Scene must outlive every use of its vessel.
struct Scene {
  engine::Engine engine;
  Planet home{Planet::Basics{"Home", 315000, 9.8, 30000, false, 0}};
  PartData box = bench::BoxPart(1, 1, true);
  Scene() {
    app::RegisterComponentTypes();
    engine::files::SetDataDir(std::filesystem::path(APSIS_SOURCE_DIR) / "data");
    engine::PhysicsSystem::Of(engine);
    // Surface gravity times radius squared, about 9.72e11, so this mass is already the
    // gravitational parameter.
    home.mass = 9.8 * 315000.0 * 315000.0;
    auto* controller = engine::Node::Create("Controller")->AddComponent<Controller>();
    controller->loadedPlanet = &home;
    controller->startAdress = "Home";
    Ref::controller = engine::Handle<Controller>(controller);
    // Puts the local origin 5 above the surface at the top of the planet, so part positions can
    // stay small numbers near zero.
    Ref::positionOffset = {0, 315000 + 5, 0};
  }
  // Ref is global and outlives the scene, while a benchmark function may be entered several times.
  // The handles are cleared here, in the destructor's body, because the engine member is still
  // alive at that point.
  ~Scene() {
    Ref::controller = {};
    Ref::mainVessel = {};
    Ref::inputController = {};
    Ref::positionOffset = {};
    Ref::mainVesselTerrainHeight = 0;
  }
  // Every part points to the one shared box, which belongs to the scene, so parts must not be used
  // after it.
  Part* MakePart(Vector2 at) {
    engine::Node* n = engine::Node::Create("Box");
    n->SetLocalPosition({at.x, at.y, 0});
    Part* p = n->AddComponent<Part>();
    p->partData = &box;
    p->mass = 0.5f;
    p->centerOfMass = {0, 0.5f, 0};
    return p;
  }
  // Starts full, with space equal to amount. Awake runs after the module is on the node, since a
  // call made earlier could not have seen it; Flow and the hand-built parts below keep the same
  // order.
  static ResourceModule* Tank(Part* p, float amount) {
    auto* t = p->node()->AddComponent<ResourceModule>();
    t->resourceAmount = FloatValueHolder(amount);
    t->resourceSpace = amount;
    p->Awake();
    return t;
  }
  static FlowModule* Flow(Part* p, float rate) {
    auto* f = p->node()->AddComponent<FlowModule>();
    f->flowPerSecond = FloatValueHolder(rate);
    p->Awake();
    return f;
  }
};

// 300 parts: three columns of 50 tanks (three fuel groups), each column flanked by ten flow parts
// drawing from it and by structure; one physics step of the 30 flows.
void BM_FuelFlow(benchmark::State& state) {
  // The loops below always build 3 × 50 × 2 = 300 parts, so 300 is the argument that fits; a
  // larger one would only append null pointers to the list.
  const int n = int(state.range(0));
  Scene scene;
  std::vector<Part*> parts;
  std::vector<FlowModule*> flows;
  const int rows = 50;
  for (int c = 0; c < 3; ++c) {
    Part* below = nullptr;
    for (int r = 0; r < rows; ++r) {
      Part* tank = scene.MakePart({4.0f * float(c), float(r)});
      Scene::Tank(tank, 1e6f);
      // The last argument decides whether fuel passes through the joint. Here it does, which makes
      // the 50 tanks of a column one group.
      if (below) Part::Joint::Create({0, 1}, below, tank, 1, 0, true);
      // Ties the columns into one vessel without letting fuel across, so the groups stay three.
      // Tanks and side parts alternate in the list, 100 entries to a column, so the previous
      // column's lowest tank is at 0 for c = 1 and at 100 for c = 2.
      if (!parts.empty() && r == 0) Part::Joint::Create({4, 0}, parts[size_t((c - 1) * rows * 2)], tank, 3, 2, false);
      parts.push_back(tank);
      // Beside it: a flow part in the lower ten rows, structure above, joined without flow upwards.
      Part* side = scene.MakePart({4.0f * float(c) + 1, float(r)});
      Part::Joint::Create({1, 0}, tank, side, 3, 2, r < 10);
      if (r < 10) flows.push_back(Scene::Flow(side, 0.5f));
      parts.push_back(side);
      below = tank;
    }
  }
  parts.resize(size_t(n));
  // Only the first part is passed; the others belong to the vessel through their joints.
  Vessel* v = Vessel::CreateVessel(parts[0], {}, 0, VesselThrottle::Make(false, 0), {}, nullptr);
  // Stops the run if the joints did not give the intended groups, as the timing would then
  // describe another vessel.
  if (!v || v->partsManager->resourceGrups.size() != 3 || flows.size() != 30) {
    state.SkipWithError("vessel not formed as planned");
    return;
  }
  const double dt = scene.engine.fixedDeltaTime();
  // One iteration is a step of all 30 flows. Ten flows of 0.5 per second draw 5 per second from a
  // column holding 5e7, enough for 1e7 simulated seconds, so the tanks do not run dry during the
  // measurement.
  for (auto _ : state)
    for (FlowModule* f : flows) f->FlowStep(dt);
  state.counters["groups"] = double(v->partsManager->resourceGrups.size());
  state.counters["flows"] = double(flows.size());
}
BENCHMARK(BM_FuelFlow)->Arg(300)->Unit(benchmark::kMicrosecond);

// 30 engines burning over the ground, each casting its flame ray, and 40 RCS thrusters tested
// for the player's steering and a translation: one step's ApplyThrustForce and ApplyRcs.
void BM_EngineStep(benchmark::State& state) {
  const int n = int(state.range(0));
  // The engine count is fixed and the rest of the argument becomes thrusters: 70 gives 40. An
  // argument below 30 would make the count negative.
  const int engines = 30, thrusters = n - engines;
  Scene scene;
  engine::Node* ground = engine::Node::Create("Ground");
  ground->SetLayer(engine::layers::FromName("Celestial Body"));
  // The top of the ground is at -2.5, within the flame length of 10 for engines at height 0, and
  // it spans x from -35 to 65, wider than the row of engines.
  ground->SetLocalPosition({15, -3, 0});
  ground->AddComponent<engine::BoxCollider>()->SetSize({100, 1});
  Ref::inputController = engine::Handle<InputController>(engine::Node::Create("Input")->AddComponent<InputController>());
  Ref::inputController->horizontalAxis = 1;
  Ref::mainVesselTerrainHeight = 3;
  std::vector<Part*> parts;
  for (int i = 0; i < engines; ++i) {
    Part* p = scene.MakePart({float(i), 0});
    Scene::Tank(p, 1e6f);
    FlowModule* flow = Scene::Flow(p, 0.1f);
    engine::Node* cover = engine::Node::Create("Cover", p->node());
    cover->SetActive(false);
    engine::Node* holder = engine::Node::Create("Deflected", p->node());
    engine::Node::Create("Left", holder)->SetActive(false);
    engine::Node::Create("Right", holder)->SetActive(false);
    auto* e = p->node()->AddComponent<EngineModule>();
    e->thrust = 100;
    e->consumption = FloatValueHolder(0.1f);
    e->interstagePath = {0};
    // The engine draws through the flow module of its own part, whose rate equals the engine's
    // consumption.
    e->resourceSources.emplace_back(flow);
    e->deflectedParticleHolder = engine::Handle<engine::Node>(holder);
    e->flameLenght = 10;
    // The mask holds the ground's layer alone, so the rays do not stop at the vessel's own parts.
    e->particleCollisionMask = engine::layers::Mask(engine::layers::FromName("Celestial Body"));
    p->Awake();
    // Joins the engines side by side without fuel flow, so each burns from its own tank.
    if (!parts.empty()) Part::Joint::Create({1, 0}, parts.back(), p, 3, 2, false);
    parts.push_back(p);
  }
  for (int i = 0; i < thrusters; ++i) {
    // Fills rows of 30 above the engines: thruster 5 sits at (5, 1) and thruster 35 at (5, 2).
    Part* p = scene.MakePart({float(i % engines), float(1 + i / engines)});
    engine::Node* puff = engine::Node::Create("Puff", p->node());
    // Successive thrusters point in four directions in turn, so steering and translation do not
    // find them all facing the same way.
    puff->SetLocalRotation(float(90 * i));
    auto* move = p->node()->AddComponent<MoveModule>();
    MoveModule::MoveData element;
    element.type = MoveModule::Type::Active;
    element.transform = engine::Handle<engine::Node>(puff);
    move->animationElements.push_back(element);
    auto* rcs = p->node()->AddComponent<RcsModule>();
    rcs->effect = engine::Handle<MoveModule>(move);
    rcs->torqueAngle = 30;
    rcs->directionAngle = 45;
    rcs->thrust = 1;
    rcs->resourceConsuption = 1e-6f;
    p->Awake();
    // Index i is the part directly below because the list holds the 30 engines first and then the
    // thrusters in order: thruster 35 stands on parts[35], which is thruster 5.
    Part::Joint::Create({0, 1}, parts[size_t(i)], p, 1, 0, false);  // on the part below it
    parts.push_back(p);
  }
  Vessel* v = Vessel::CreateVessel(parts[0], {}, 0, VesselThrottle::Make(true, 1), {}, nullptr);
  Ref::mainVessel = engine::Handle<Vessel>(v);
  scene.engine.Frame(1.0 / 60);  // modules start
  for (EngineKind* e : v->partsManager->engineModules)
    if (auto* m = dynamic_cast<EngineModule*>(e)) m->ToggleEngine(false);
  v->RCS = true;
  size_t burning = 0;
  for (EngineKind* e : v->partsManager->engineModules) burning += e->EngineOn() ? 1 : 0;
  // Engines that stayed off or thrusters that were not registered would make the loop look cheaper
  // than it should, so the run is given up instead.
  if (burning != size_t(engines) || v->partsManager->rcsModules.size() != size_t(thrusters)) {
    state.SkipWithError("vessel not formed as planned");
    return;
  }
  PartsManager& m = *v->partsManager;
  for (auto _ : state) {
    m.ApplyThrustForce(0.5f, *v->throttle, *v);
    m.ApplyRcs(*v, 1, 45, true);
  }
  size_t deflected = 0;
  // The static_cast holds because this scene adds no other kind of engine; with another kind in
  // the list it would be undefined behaviour. The flags read here are those left by the last
  // iteration.
  for (EngineKind* e : m.engineModules) deflected += static_cast<EngineModule*>(e)->flameDeflected() ? 1 : 0;
  state.counters["engines"] = double(burning);
  state.counters["rcs"] = double(thrusters);
  state.counters["rays_hit"] = double(deflected);
}
BENCHMARK(BM_EngineStep)->Arg(70)->Unit(benchmark::kMicrosecond);

}  // namespace
