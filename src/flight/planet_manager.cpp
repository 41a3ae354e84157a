/*
 * Keeps one body's terrain, atmosphere and far-view copies in step with the vessels and a shifting
 * scene origin. Awake hooks the manager into the scene's controller; SwitchLocation then sets the
 * body, moves the origin and loads terrain and air, in that order, because colliders are built at
 * the current Ref::positionOffset. Each Update gathers vessel points, advances totalDistanceMoved
 * and splits or merges the chunks whose thresholds it has passed. chuncks_ owns the loaded
 * terrain's chunks, while activeChuncks and colliderChuncks hold plain pointers into it, so a
 * chunk must leave those lists before it is freed.
 */
#include "flight/planet_manager.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <tuple>

#include "core/menu_manager.hpp"
#include "core/ref.hpp"
#include "engine/engine.hpp"
#include "engine/layers.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/sorting_layers.hpp"
#include "engine/physics/rigidbody.hpp"
#include "flight/controller.hpp"
#include "flight/parts_manager.hpp"
#include "flight/vessel.hpp"
#include "planets/asset_loader.hpp"
#include "planets/atmosphere_renderer.hpp"
#include "planets/planet.hpp"
#include "planets/planet_validation.hpp"

namespace apsis {

namespace {
constexpr double kTau = 2 * std::numbers::pi;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// One unit disc serves every atmosphere; the static local builds it on the first call and
// CreateAtmosphere scales it per body. The loop runs to k == rim inclusive, so the last vertex
// lies on the first but carries uv x 256 instead of 0. Without that duplicate the closing triangle
// would interpolate from 255 back to 0. The uv y value runs from 0 at the centre to 1 at the rim.
std::shared_ptr<engine::Mesh> AtmosphereDisc() {
  static const std::shared_ptr<engine::Mesh> disc = [] {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->vertices.push_back({0, 0, 0});
    mesh->uv0.push_back({0, 0, 0});
    const int rim = PlanetManager::kAtmosphereRimVertices;
    for (int k = 0; k <= rim; ++k) {
      const double a = kTau * k / rim;
      mesh->vertices.push_back({static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)), 0});
      mesh->uv0.push_back({static_cast<float>(k), 1, 0});
    }
    mesh->triangles = Chunck::GenerateIndices(static_cast<int>(mesh->vertices.size()));
    return mesh;
  }();
  return disc;
}

// Only takes the pointer out of the list; the chunk itself stays alive in chuncks_. A chunk that
// is not listed leaves the list unchanged.
void Erase(std::vector<Chunck*>& list, const Chunck* chunck) {
  list.erase(std::remove(list.begin(), list.end(), chunck), list.end());
}
}  // namespace

PlanetManager* PlanetManager::Main() { return Ref::planetManager.get(); }

// Holders that were already assigned are kept. The scaled holder gets no parent here, so the
// terrain shift that Place applies to this node does not carry it along. Without a controller
// above the node the callbacks are not installed and shiftScene keeps its current value; if that
// is empty, SwitchLocation moves the origin itself.
void PlanetManager::Awake() {
  if (!chuncksHolder) chuncksHolder = engine::Handle<engine::Node>(engine::Node::Create("Chuncks", node()));
  if (!scaledHolder) scaledHolder = engine::Handle<engine::Node>(engine::Node::Create("Scaled Space"));
  // The scene's controller keeps the origin, switches location and asks for terrain updates
  // through us.
  Controller* controller = node()->GetComponentInParent<Controller>(true);
  if (!controller) return;
  // These callbacks capture this, so OnDestroy resets controller->location before the manager goes
  // away.
  controller->location.updatePositionOffset = [this](Double3 offset) { UpdatePositionOffset(offset); };
  controller->location.switchLocation = [this](Planet* body, Double3 focus, bool showMessage, double unload) {
    SwitchLocation(body, focus, showMessage, unload);
  };
  controller->location.colliderChuncksLoaded = [this] { return ColliderChuncksLoaded(); };
  controller->location.addDistanceMoved = [this](double distance) { AddDistanceMoved(distance); };
  shiftScene = [controller](Double3 change) { controller->ShiftScene(change); };
  controller_ = engine::Handle<Controller>(controller);
}

// CreateLowRezPlanets appends without looking for duplicates, so the empty check keeps an already
// filled list from being doubled.
void PlanetManager::Start() {
  if (lowRezPlanets.empty() && AssetLoader::main) {
    std::vector<Planet*> bodies;
    for (std::size_t i = 0; i < AssetLoader::main->planets.size(); ++i)
      bodies.push_back(AssetLoader::main->planets.Find(AssetLoader::main->planets.KeyAt(i)));
    CreateLowRezPlanets(bodies);
  }
}

void PlanetManager::OnDestroy() {
  if (Controller* controller = controller_.get()) controller->location = {};
  // The scene takes the chunk objects down with it.
  for (auto& c : chuncks_) c->transform = {};
  for (auto& low : lowRezPlanets)
    if (low.outline) low.outline->transform = {};
  chuncks_.clear();
  activeChuncks.clear();
  colliderChuncks.clear();
}

void PlanetManager::Update() {
  if (!loadedPlanet) return;
  UpdateChuncksLoading(engine().deltaTime());
  if (const Controller* controller = controller_.get()) {
    if (controller->cameraDistanceGame != fogDistance) UpdateFog(controller->cameraDistanceGame);
  }
  PositionLowRezPlanets(Controller::GlobalTime());
  // The exact float comparison below works because Place writes the same casts of the same offset;
  // any difference means that something else moved the node.
  const Double3 o = Ref::positionOffset;
  if (o.magnitude2d() < 500000) {
    const engine::Vec3 at = node()->localPosition();
    // Something moved the terrain off the origin: place it all again.
    if (at.x != static_cast<float>(-o.x) || at.y != static_cast<float>(-o.y)) Place(o);
  }
  if (loadedPlanet->data.hasAtmosphere && loadedPlanet->atmosphereMaterial) {
    const auto& clouds = loadedPlanet->data.ATMOSPHERE_DATA.CLOUDS;
    const double drift = Controller::GlobalTime() * 10 / loadedPlanet->Radius() * clouds.cloudVelocity;
    // The whole turns are removed in double, before the narrowing to float, so the drift stays
    // smooth at large game times. For example, time 100000, radius 400000 and cloud velocity 1
    // give 2.5, and the shader receives 0.5.
    loadedPlanet->atmosphereMaterial->SetFloat("_PosX", static_cast<float>(std::fmod(drift, 1.0)));
  }
}

std::string PlanetManager::StartAdress() const {
  if (const Controller* c = Controller::Main(); c && !c->startAdress.empty()) return c->startAdress;
  return AssetLoader::startBodyName;
}

// --- location ---

void PlanetManager::SwitchLocation(Planet* newPlanet, Double3 focus, bool showSwitchMsg, double unloadDistance) {
  engine::LogInfo("LOADING NEW LOCATION");
  if (!newPlanet) {
    engine::LogInfo("No body to switch to: the scene stays at {}", loadedPlanet ? loadedPlanet->Name() : "none");
    return;
  }
  Planet* oldPlanet = loadedPlanet;
  Controller* controller = Controller::Main();
  if (controller) {
    // The loop walks a copy, so a state change that edits the controller's list cannot invalidate
    // it. On a change of body every vessel counts as far; the distance to focus decides only when
    // the body stays the same, since focus is measured from the new body's centre.
    for (Vessel* vessel : std::vector<Vessel*>(controller->vessels)) {
      const bool far = newPlanet != oldPlanet || (vessel->GetGlobalPosition() - focus).magnitude2d() > unloadDistance;
      if (far) vessel->SetVesselState(Vessel::ToState::ToUnloaded);
    }
    controller->loadedPlanet = newPlanet;
  }
  loadedPlanet = newPlanet;
  const Double3 change = focus.roundTo1000() - Ref::positionOffset;
  if (shiftScene)
    shiftScene(change);
  else
    UpdatePositionOffset(Ref::positionOffset + change);
  // Must follow the shift above: loading can split straight down to the finest level, and those
  // colliders are generated at Ref::positionOffset.
  LoadTerrain(newPlanet);
  LoadAtmosphere(newPlanet);
  UpdateFog(fogDistance);
  // Needed even when the origin did not change, because UpdatePositionOffset returns early then,
  // while the pad's visibility depends on the new body.
  Place(Ref::positionOffset);
  if (showSwitchMsg) ShowSwitchedPlanetMsg(newPlanet, oldPlanet);
}

// Only a direct parent and child pair gives a message: leaving names the old body, entering names
// the new one. A first load, with no old body, and a reload of the same body both give an empty
// string, which the caller does not show.
std::string PlanetManager::SwitchedPlanetMsg(const Planet* newPlanet, const Planet* oldPlanet) {
  if (!newPlanet || !oldPlanet) return {};
  if (oldPlanet->parentBody == newPlanet) return "离开了" + oldPlanet->Name() + "的引力范围";
  if (newPlanet->parentBody == oldPlanet) return "进入了" + newPlanet->Name() + "的引力范围";
  return {};
}

void PlanetManager::ShowSwitchedPlanetMsg(const Planet* newPlanet, const Planet* oldPlanet) {
  const std::string msg = SwitchedPlanetMsg(newPlanet, oldPlanet);
  if (!msg.empty()) MenuManager::ShowMsg(msg);
}

// Only x and y are compared, so a change in z alone is ignored.
void PlanetManager::UpdatePositionOffset(Double3 newOffset) {
  const Double3 old = Ref::positionOffset;
  if (newOffset.x == old.x && newOffset.y == old.y) return;
  Ref::positionOffset = newOffset;
  Place(newOffset);
}

void PlanetManager::Place(Double3 offset) {
  if (engine::Node* pad = launchPad.get()) {
    // The pad stands on the start body only.
    const Planet* body = controller_ ? controller_->loadedPlanet : loadedPlanet;
    const bool home = body && body->Name() == StartAdress();
    pad->SetActive(home);
    if (home) {
      // Subtracting in double first keeps the pad precise. With radius 315000 and origin (0,
      // 315000) the pad lands at (365, 25.5); as a float, the unshifted height 315025.5 would have
      // steps of about 3 cm.
      const Double3 at = Double3(launchPadPositionX, body->Radius() + launchPadPositionY) - offset;
      pad->SetWorldPosition({static_cast<float>(at.x), static_cast<float>(at.y), 0});
    }
  }
  node()->SetLocalPosition({static_cast<float>(-offset.x), static_cast<float>(-offset.y), 0});
  for (Chunck* c : colliderChuncks) c->PlaceAt(offset);
}

// Stores the distance first, so Update calls this again only when the camera distance changes.
// With a loader the fog goes to the material of each body that has both air and terrain; without
// one, only to the loaded body.
void PlanetManager::UpdateFog(float newDistance) {
  fogDistance = newDistance;
  if (!AssetLoader::main) {
    if (loadedPlanet && loadedPlanet->terrainMaterial && loadedPlanet->data.hasAtmosphere)
      loadedPlanet->terrainMaterial->SetColor("_Fog", loadedPlanet->data.ATMOSPHERE_DATA.FOG.Evaluate(newDistance));
    return;
  }
  auto& planets = AssetLoader::main->planets;
  for (std::size_t i = 0; i < planets.size(); ++i) {
    Planet* p = planets.Find(planets.KeyAt(i));
    if (p && p->data.hasAtmosphere && p->data.hasTerrain && p->terrainMaterial)
      p->terrainMaterial->SetColor("_Fog", p->data.ATMOSPHERE_DATA.FOG.Evaluate(newDistance));
  }
}

// --- atmosphere and scaled space ---

engine::Node* PlanetManager::CreateAtmosphere(const Planet& planet, engine::Node* parent, int layer, int sortingLayer) {
  const auto& gradient = planet.data.ATMOSPHERE_DATA.GRADIENT;
  engine::Node* disc = engine::Node::Create(planet.Name() + " Atmosphere", parent);
  disc->SetLayer(layer);
  disc->SetLocalPosition({0, 0, static_cast<float>(gradient.positionZ)});
  // The disc has radius 1, so this scale puts its rim at the top of the gradient: 300000 plus
  // 30000 gives 330000. Under a scaled-space holder the parent's factor 0.0001 reduces that to 33.
  const float scale = static_cast<float>(planet.Radius() + gradient.gradientHeight);
  disc->SetLocalScale({scale, scale, scale});
  auto* renderer = disc->AddComponent<AtmosphereRenderer>();
  renderer->mesh = AtmosphereDisc();
  renderer->material = renderer->withClouds = planet.atmosphereMaterial;
  renderer->withoutClouds = planet.clearAtmosphereMaterial;
  renderer->gradient = planet.atmosphereGradient;
  std::tie(renderer->cloudLow, renderer->cloudHigh) = planet.CloudBand();
  renderer->sortingLayer = sortingLayer;
  if (planet.atmosphereMaterial) planet.atmosphereMaterial->SetFloat("_RimVertices", kAtmosphereRimVertices);
  return disc;
}

void PlanetManager::LoadAtmosphere(Planet* planet) {
  if (engine::MeshRenderer* old = atmosphere.get()) old->node()->engine().DestroyImmediate(old->node());
  // Cleared before the early return, so a body without an atmosphere leaves an empty handle and
  // not one to the destroyed disc.
  atmosphere = {};
  if (!planet || !planet->data.hasAtmosphere || !planet->atmosphereMaterial) return;
  engine::Node* disc = CreateAtmosphere(*planet, node(), 0, engine::kSortingLayerBack);
  atmosphere = engine::Handle<engine::MeshRenderer>(disc->GetComponent<engine::MeshRenderer>());
}

void PlanetManager::CreateLowRezPlanets(const std::vector<Planet*>& bodies) {
  const int scaled = engine::layers::Register("Scaled Space");
  for (Planet* body : bodies) {
    if (!body) continue;
    LowRezPlanet low;
    low.planet = body;
    engine::Node* holder = nullptr;
    if (body->data.hasTerrain) {
      const int resolution = std::clamp(body->data.BASE_DATA.mapResolution, 3, static_cast<int>(kMaxChunckSegments));
      // A single chunk that starts at 0 with size 1 covers the whole turn. The entry in
      // lowRezPlanets owns it, and its node doubles as the holder; a body without terrain gets a
      // bare node to carry its atmosphere.
      low.outline = std::make_unique<Chunck>(0, 1, 0, resolution, *body, nullptr, false, false);
      holder = low.outline->transform.get();
      holder->SetParent(scaledHolder.get(), false);
    } else {
      holder = engine::Node::Create("", scaledHolder.get());
    }
    holder->SetName(body->Name() + " (Scaled)");
    const float s = static_cast<float>(kScaledSpace);
    holder->SetLocalScale({s, s, s});
    holder->SetLayer(scaled);
    if (body->data.hasAtmosphere && body->atmosphereMaterial)
      CreateAtmosphere(*body, holder, scaled, engine::kSortingLayerBack);
    low.holder = engine::Handle<engine::Node>(holder);
    lowRezPlanets.push_back(std::move(low));
  }
}

void PlanetManager::PositionLowRezPlanets(double time) {
  if (!loadedPlanet) return;
  // The scene origin in solar system coordinates. The loaded body therefore ends up at minus the
  // offset, scaled: with offset (0, 315000) its copy sits at (0, -31.5). Differences are taken in
  // double before scaling and narrowing.
  const Double3 reference = loadedPlanet->GetSolarSystemPosition(time) + Ref::positionOffset;
  for (auto& low : lowRezPlanets) {
    engine::Node* holder = low.holder.get();
    if (!holder) continue;
    const Double3 at = (low.planet->GetSolarSystemPosition(time) - reference) * kScaledSpace;
    holder->SetLocalPosition({static_cast<float>(at.x), static_cast<float>(at.y), 0});
  }
}

// --- terrain ---

double PlanetManager::LevelLOD(int level) const {
  const auto& levels = loadedPlanet->data.TERRAIN_DATA.DETAIL_LEVELS;
  return std::trunc(kTau * loadedPlanet->Radius() / static_cast<double>(levels[static_cast<std::size_t>(level)].verticeSize));
}

// The returned pointer stays valid when chuncks_ grows, since only the unique_ptrs move.
Chunck* PlanetManager::Own(std::unique_ptr<Chunck> chunck) { return chuncks_.emplace_back(std::move(chunck)).get(); }

// Frees the chunk as its last step, after both lists have dropped it; the caller's pointer is dead
// afterwards.
void PlanetManager::Release(Chunck* chunck) {
  Erase(activeChuncks, chunck);
  Erase(colliderChuncks, chunck);
  auto it = std::find_if(chuncks_.begin(), chuncks_.end(), [&](const auto& c) { return c.get() == chunck; });
  if (it != chuncks_.end()) chuncks_.erase(it);
}

void PlanetManager::ClearChuncks() {
  activeChuncks.clear();
  colliderChuncks.clear();
  chuncks_.clear();
}

// Old chunks go first, even if the new body has no terrain or its detail levels are rejected;
// loadedPlanet is then set but the surface stays empty.
void PlanetManager::LoadTerrain(Planet* planet) {
  ClearChuncks();
  loadedPlanet = planet;
  if (!planet || !planet->data.hasTerrain) return;
  if (auto problems = DetailLevelProblems(planet->data); !problems.empty()) {
    engine::LogInfo("Terrain of {} not loaded: {}", planet->Name(), problems.front().Text());
    return;
  }
  const double lod = LevelLOD(0);
  for (int i = 0; i < baseChuncksCount; ++i) {
    // In double: single-precision starts open gaps of centimetres between neighbours.
    const double from = static_cast<double>(i) / baseChuncksCount;
    Chunck* c = Own(std::make_unique<Chunck>(from, 1.0 / baseChuncksCount, 0, lod, *planet, chuncksHolder.get(), false, false));
    // A base chunk has no parent to merge into, and no distance exceeds infinity.
    c->updateMerge = kInfinity;
    activeChuncks.push_back(c);
  }
  // A pass with zero frame time refines around the present vessels at once, so ground near a
  // vessel has its colliders when this returns.
  UpdateChuncksLoading(0);
}

void PlanetManager::SceneVessels(std::vector<VesselPoint>& out) {
  const Controller* controller = Controller::Main();
  if (!controller) return;
  for (Vessel* vessel : controller->vessels)
    if (vessel)
      if (auto point = PointOf(*vessel)) out.push_back(*point);
}

// Vessels in other states, or in real time without a rigid body, give no point and so neither hold
// nor cause refinement.
std::optional<PlanetManager::VesselPoint> PlanetManager::PointOf(Vessel& vessel) {
  if (vessel.state == Vessel::State::Stationary) return VesselPoint{vessel.GetGlobalPosition(), 0};
  if (vessel.state != Vessel::State::RealTime || !vessel.partsManager || !vessel.partsManager->rb2d) return std::nullopt;
  const engine::Rigidbody& body = *vessel.partsManager->rb2d;
  const engine::Vec2 c = body.GetWorldCenterOfMass();
  const engine::Vec2 v = body.GetVelocity();
  // The moving frame carries most of a fast vessel's speed; its rigid body sees only the rest.
  const Double3 global = Ref::velocityOffset + Double3(v.x, v.y);
  return VesselPoint{Ref::positionOffset + Double3(c.x, c.y), global.magnitude2d()};
}

double PlanetManager::GetMaxVesselsVelocity() const {
  double fastest = 0;
  for (const VesselPoint& p : points_) fastest = std::max(fastest, p.speed);
  return fastest;
}

// Finds the nearest point on the line from the body's centre through the chunk's top, then
// subtracts the half width scaled to that height. With top (0, 1000) and half width 60, a vessel
// at (100, 1000) gives 40 and one at (10, 1000) gives -50. Without vessels the result is infinity.
double PlanetManager::GetMinDistanceToVessels(const Chunck& chunck) const {
  double nearest = kInfinity;
  for (const VesselPoint& p : points_) {
    const double t = Double3::GetClosestPointOnLine(chunck.topPosition, p.position);
    const double d = (chunck.topPosition * t - p.position).magnitude2d() - t * chunck.topSizeHalf;
    nearest = std::min(nearest, d);
  }
  return nearest;
}

void PlanetManager::UpdateChuncksLoading(double frameTime) {
  ++pass_;
  const bool had = !points_.empty();
  points_.clear();
  if (vesselSource) vesselSource(points_);
  // At 200 m/s and 0.02 s this adds 4.1. The constant 0.1 keeps the clock running when all vessels
  // stand still.
  totalDistanceMoved += GetMaxVesselsVelocity() * frameTime + 0.1;
  // The last vessel left (time warp, unloading): margins reckoned from it no longer hold.
  if (had && points_.empty()) totalDistanceMoved += kMaxMargin;
  // The size is read anew each round because splits and merges append to the list, so new entries
  // are visited in this same pass.
  for (std::size_t i = 0; i < activeChuncks.size(); ++i) {
    Chunck* c = activeChuncks[i];
    if (totalDistanceMoved > c->updateSplit && TrySplitChunck(c)) {
      // It left the list (its halves went to the end); a chunk just split is not merged.
      --i;
      continue;
    }
    if (totalDistanceMoved > c->updateMerge) TryMergeChunck(c, i);
  }
}

// Splits within loadDistance plus 10 of the next level. Otherwise the next test waits until the
// vessels could have covered the gap: loadDistance 5000 and distance 8000 give a wait of 3000.
// Without vessels the threshold stays as it was, so the chunk is tested again once one appears.
bool PlanetManager::TrySplitChunck(Chunck* c) {
  const auto& levels = loadedPlanet->data.TERRAIN_DATA.DETAIL_LEVELS;
  if (static_cast<std::size_t>(c->LODId) + 1 >= levels.size()) {
    c->updateSplit = kInfinity;
    return false;
  }
  const double D = levels[static_cast<std::size_t>(c->LODId) + 1].loadDistance;
  const double d = GetMinDistanceToVessels(*c);
  if (d < D + 10) {
    SplitChunck(c);
    return true;
  }
  // The cap means that adding kMaxMargin to the clock, as happens when the last vessel leaves,
  // passes every finite split threshold.
  if (std::isfinite(d)) c->updateSplit = totalDistanceMoved + std::min(d - D, kMaxMargin);
  return false;
}

// The split chunk is hidden and unlisted but stays owned, ready to be shown again by MergeChunck.
void PlanetManager::SplitChunck(Chunck* c) {
  c->SetHidden(true);
  Erase(activeChuncks, c);
  const int L = c->LODId + 1;
  // Sizes are fractions of the full turn: at level 1 this is 1 / (2 * 50) = 0.01, so a base chunk
  // from 0.02 becomes halves from 0.02 and 0.03.
  const double size = 1.0 / (std::ldexp(1.0, L) * baseChuncksCount);
  const double lod = LevelLOD(L);
  const bool finest = static_cast<std::size_t>(L) + 1 == loadedPlanet->data.TERRAIN_DATA.DETAIL_LEVELS.size();
  Chunck* halves[2];
  for (int k = 0; k < 2; ++k) {
    halves[k] = Own(std::make_unique<Chunck>(c->from + k * size, size, L, lod, *loadedPlanet, chuncksHolder.get(), false, finest));
    halves[k]->transform->SetName("Chunck - Lod: " + std::to_string(L));
    halves[k]->splitPass = pass_;
    activeChuncks.push_back(halves[k]);
  }
  // The pair is linked through the first half alone, which is why TryMergeChunck turns away chunks
  // that lack these links.
  halves[0]->secondHalf = halves[1];
  halves[0]->parentChunck = c;
  halves[1]->updateMerge = kInfinity;  // the first half decides for both
  if (finest) {
    for (Chunck* h : halves) {
      h->GenerateCollider(Ref::positionOffset);
      colliderChuncks.push_back(h);
      h->updateSplit = kInfinity;
    }
  } else {
    // A vessel near the ground refines down to the finest level in this one pass.
    for (Chunck* h : halves) TrySplitChunck(h);
  }
}

bool PlanetManager::TryMergeChunck(Chunck* firstHalf, std::size_t& index) {
  if (!firstHalf->parentChunck || !firstHalf->secondHalf) {
    firstHalf->updateMerge = kInfinity;
    return false;
  }
  const auto& levels = loadedPlanet->data.TERRAIN_DATA.DETAIL_LEVELS;
  const double D = levels[static_cast<std::size_t>(firstHalf->LODId)].loadDistance;
  // Measured to the parent with the same loadDistance that split it, so both decisions use one
  // border, at D + 10.
  const double d = GetMinDistanceToVessels(*firstHalf->parentChunck);
  // Never in the pass that split it, nor while a half is refined further (its halves are listed).
  const bool mayMerge = firstHalf->splitPass != pass_ && !firstHalf->Hidden() && !firstHalf->secondHalf->Hidden();
  // With D 5000 and distance 4200 the next test comes after 830. Well beyond D the sum turns
  // negative, so a pair that may not merge yet is tested again on each pass. An infinite distance
  // sets no threshold but does pass the merge test below, so terrain coarsens once no vessel is
  // left.
  if (std::isfinite(d)) firstHalf->updateMerge = totalDistanceMoved + std::min(D - d, kMaxMargin) + 30;
  if (!(d > D + 10) || !mayMerge) return false;
  MergeChunck(firstHalf, index);
  return true;
}

void PlanetManager::MergeChunck(Chunck* firstHalf, std::size_t& index) {
  Chunck* parent = firstHalf->parentChunck;
  Chunck* second = firstHalf->secondHalf;
  // Entries at or before the walk's position shift it back.
  for (const Chunck* h : {firstHalf, second}) {
    auto it = std::find(activeChuncks.begin(), activeChuncks.end(), h);
    if (it != activeChuncks.end() && static_cast<std::size_t>(it - activeChuncks.begin()) <= index) --index;
  }
  // The parent returns to the list before its halves are freed. Appended at the end, it can itself
  // be tested later in the same pass, so several levels may fold up at once. Releasing the halves
  // also removes their colliders from colliderChuncks.
  parent->SetHidden(false);
  activeChuncks.push_back(parent);
  Release(firstHalf);
  Release(second);
}

}  // namespace apsis
