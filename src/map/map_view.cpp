/*
 * Keeps the map's view state, answers drags, zooms and taps, and turns it all into one MapFrame
 * per frame. Moves and zooms go through UpdateMapPosition and UpdateMapZoom, which also hand the
 * view over between a body, its satellites and its parent. BuildFrame fills nodes_ first, because
 * the lines, menu, markers and icons after it place themselves from those nodes. Taps are tested
 * against the nodes and buttons of the last built frame, so that frame object has to stay alive
 * between builds. The view centre is relative to the followed vessel if there is one, otherwise to
 * the followed body.
 */
#include "map/map_view.hpp"

#include <algorithm>
#include <cmath>

#include "orbit/closest_approach.hpp"
#include "orbit/kepler.hpp"
#include "planets/planet.hpp"
#include "planets/terrain_points.hpp"

namespace apsis {

namespace {
constexpr double kFollowSOI = 6;  // zoom beyond this many spheres of influence follows the parent
// Fraction of the camera distance, so a tap has the same reach on screen at every zoom.
constexpr float kPickRadius = 0.04f;
constexpr float kMenuUnit = 0.1f;  // map units per menu unit at zoom 10000
Color White(float alpha) { return {1, 1, 1, alpha}; }
float Clamp01(double v) { return static_cast<float>(std::clamp(v, 0.0, 1.0)); }

const char* ActionText(MapView::Action action) {
  switch (action) {
    case MapView::Action::Target: return "Set as Target";
    case MapView::Action::Focus: return "Focus";
    case MapView::Action::Switch: return "Switch To";
    case MapView::Action::Follow: return "Follow";
    case MapView::Action::Recover: return "Recover";
    case MapView::Action::Destroy: return "Destroy";
  }
  // Reached only by a value outside the enumerators, which a cast from int can produce.
  return "";
}
}  // namespace

// Only a reference is kept, so the source must outlive the view.
MapView::MapView(MapSource& source) : source_(source) {}

// The centre starts on the body itself. UpdateMapZoom then sets the line width and may already
// pass the view to the parent or a satellite.
void MapView::InitializeMap(Planet* startBody, double zoom) {
  followingPlanet = startBody;
  followVessel = nullptr;
  mapPosition = {0, 0, std::clamp(zoom, minZoom, maxZoom)};
  UpdateMapZoom(zoom);
}

// ---- following, position and zoom ----

void MapView::UpdateMapZoom(double zoom) {
  if (std::isnan(zoom)) return;  // keeps the zoom it had
  mapPosition.z = std::clamp(zoom, minZoom, maxZoom);
  // With an SOI of 1e6 m the parent takes over beyond 6e6 m. TryFollowSatellite uses the same
  // limit, so it can't take back the body just left. One call climbs one level at most.
  if (followingPlanet != nullptr && followingPlanet->parentBody != nullptr &&
      mapPosition.z > kFollowSOI * followingPlanet->SOI)
    SwitchFollowingBody(followingPlanet->parentBody);
  TryFollowSatellite();
  // Width grows with distance and so looks constant on screen: at 1e7 m it is 1e7 * 0.004 / 10000
  // = 4 map units.
  orbitLineWidth = static_cast<float>(mapPosition.z * 0.004 / mapScale);
}

// A NaN or infinite coordinate leaves the old centre in place. The first two follow checks do
// nothing while a vessel is followed, and the third does nothing unless one is.
void MapView::UpdateMapPosition(Double3 position) {
  if (!std::isfinite(position.x) || !std::isfinite(position.y)) return;
  mapPosition.x = position.x;
  mapPosition.y = position.y;
  TryFollowSatellite();
  TryFollowParent();
  TryStopFollow();
}

// Map units become metres here: a drag of 3 units moves the centre 30 km.
void MapView::Drag(Vector2 delta) {
  UpdateMapPosition(mapPosition + Double3(delta.x, delta.y) * mapScale);
}

// Takes the first satellite in list order that fits, not the nearest. For an SOI of 1e6 m the zoom
// must be at most 6e6 m and the view centre less than 2e6 m from the satellite.
void MapView::TryFollowSatellite() {
  if (followVessel != nullptr || followingPlanet == nullptr) return;
  Double3 centre(mapPosition.x, mapPosition.y);
  for (Planet* s : followingPlanet->satellites) {
    if (kFollowSOI * s->SOI < mapPosition.z) continue;
    if ((s->GetPosOut(Time()) - centre).magnitude2d() < 2 * s->SOI) {
      SwitchFollowingBody(s);
      return;
    }
  }
}

// Uses the same two-SOI distance as TryFollowSatellite, so a body just entered isn't left again in
// the same update.
void MapView::TryFollowParent() {
  if (followVessel != nullptr || followingPlanet == nullptr || followingPlanet->parentBody == nullptr) return;
  if (Double3(mapPosition.x, mapPosition.y).magnitude2d() > 2 * followingPlanet->SOI)
    SwitchFollowingBody(followingPlanet->parentBody);
}

void MapView::TryStopFollow() {
  if (followVessel == nullptr) return;
  if (Double3(mapPosition.x, mapPosition.y).magnitude2d() > 1.25 * mapPosition.z) StopFollowingVessel();
}

// Re-expresses the centre relative to the new body so the picture doesn't jump: with a satellite
// at x = 5e6 and the centre at 4.9e6, the new centre is -1e5. The vessel is released first because
// that turns a vessel offset into a body offset, and followingPlanet changes last because the
// conversion needs the old one. The zoom is put back since the vector arithmetic also touches z. A
// body that is neither child nor parent gets the offset unconverted.
void MapView::SwitchFollowingBody(Planet* body) {
  if (body == nullptr || body == followingPlanet) return;
  StopFollowingVessel();
  double z = mapPosition.z;
  if (body->parentBody == followingPlanet) mapPosition = mapPosition - body->GetPosOut(Time());
  else if (followingPlanet != nullptr && followingPlanet->parentBody == body)
    mapPosition = mapPosition + followingPlanet->GetPosOut(Time());
  mapPosition.z = z;
  followingPlanet = body;
}

// Adds the vessel's position to the offset, so the view stays where it was but is now relative to
// the vessel's body. A selected vessel is deselected too, whichever vessel it is; a selected body
// stays.
void MapView::StopFollowingVessel() {
  if (followVessel == nullptr) return;
  MapVessel* vessel = followVessel;
  followVessel = nullptr;
  double z = mapPosition.z;
  mapPosition = vessel->Position() + Double3(mapPosition.x, mapPosition.y);
  mapPosition.z = z;
  followingPlanet = vessel->Body();
  if (selected.vessel != nullptr) Select({});
}

// The given position replaces the centre, so no conversion from the old vessel or body is needed.
// The zoom is kept, and no follow check runs until the next move or zoom.
void MapView::Follow(Planet* body, Double3 position) {
  followVessel = nullptr;
  followingPlanet = body;
  mapPosition = {position.x, position.y, mapPosition.z};
}

// ---- selection ----

bool MapView::IsNotNull(const Item& item) const {
  // A body counts as present by its pointer alone. A vessel is looked up by comparing pointers,
  // without dereferencing it, so one that is already gone can be asked about.
  if (item.planet != nullptr) return true;
  if (item.vessel == nullptr) return false;
  std::vector<MapVessel*> live = source_.Vessels();
  return std::find(live.begin(), live.end(), item.vessel) != live.end();
}

// An empty item closes the menu. The button list is built at this moment, not every frame, so its
// speed and surface conditions are those at selection.
void MapView::Select(Item item) {
  selected = item;
  UpdateSelectButtons();
}

// Works as a toggle: choosing the current target again clears it. The main vessel can't be
// targeted.
void MapView::Target() {
  if (!selected || (selected.vessel != nullptr && selected.vessel == source_.MainVessel())) return;
  SetTarget(selected == target ? Item{} : selected);
  selected = {};
  UpdateSelectButtons();
}

void MapView::SetTarget(Item item) {
  target = item;
  // A new target, or none, drops the old window; a body builds its own for the body the main
  // vessel is at now (and again when that changes).
  transferWindowData = TransferWindow::Data::Empty();
  MapVessel* main = source_.MainVessel();
  // For a vessel target, or without a main vessel, the data stays empty and no window is drawn.
  if (item.planet != nullptr && main != nullptr)
    transferWindowData = TransferWindow::Data::GetTransferType(main->Body(), item.planet);
}

// The zoom of 2.5 SOI lies under the 6 SOI limit, so focusing doesn't itself hand the view to the
// parent. A body with an infinite SOI can't be framed this way and is ignored.
void MapView::Focus() {
  Planet* body = selected.planet;
  if (body == nullptr || !std::isfinite(body->SOI)) return;
  followVessel = nullptr;
  followingPlanet = body;
  mapPosition = {0, 0, mapPosition.z};
  UpdateMapPosition({0, 0});
  UpdateMapZoom(2.5 * body->SOI);
  Select({});
}

void MapView::ToggleFollow() {
  MapVessel* vessel = selected.vessel;
  if (vessel == nullptr) return;
  if (followVessel == vessel) {
    StopFollowingVessel();
  } else {
    // A zero offset puts the vessel in the middle of the view; the zoom is kept.
    followVessel = vessel;
    followingPlanet = vessel->Body();
    mapPosition = {0, 0, mapPosition.z};
  }
  UpdateSelectButtons();
}

void MapView::RunAction(Action action) {
  // Read before the switch because the Destroy case empties the selection and still needs the
  // vessel.
  MapVessel* vessel = selected.vessel;
  switch (action) {
    case Action::Target: Target(); break;
    case Action::Focus: Focus(); break;
    case Action::Follow: ToggleFollow(); break;
    case Action::Switch: if (vessel) source_.SwitchTo(vessel); break;
    case Action::Recover: if (vessel) source_.Recover(vessel); break;
    case Action::Destroy:
      if (vessel) {
        Select({});
        if (target.vessel == vessel) SetTarget({});
        source_.Destroy(vessel);
      }
      break;
  }
}

// Push order is menu order. A main vessel flying at 20 m/s gets only Follow; one standing on the
// start body gets only Recover. With nothing selected the old list stays, but the menu and the tap
// test both check the selection first.
void MapView::UpdateSelectButtons() {
  if (!selected) return;
  buttons_.clear();
  MapVessel* main = source_.MainVessel();
  MapVessel* v = selected.vessel;
  bool isMain = v != nullptr && v == main;
  if (!isMain) buttons_.push_back(Action::Target);
  if (selected.planet != nullptr) buttons_.push_back(Action::Focus);
  if (v != nullptr && !isMain) buttons_.push_back(Action::Switch);
  // Compares squared speed: 100 means faster than 10 m/s.
  if (v != nullptr && v->Velocity().sqrMagnitude2d() > 100) buttons_.push_back(Action::Follow);
  if (v != nullptr && v->OnSurface() && v->Body() == source_.StartBody()) buttons_.push_back(Action::Recover);
  if (v != nullptr && !isMain) buttons_.push_back(Action::Destroy);
}

bool MapView::OnClickEmpty(Vector2 p) {
  // Buttons come before anything under them. The loop must end after RunAction, as the action may
  // change the selection the buttons belong to.
  if (frame_ != nullptr && selected) {
    for (const MapFrame::Button& b : frame_->buttons)
      if (std::fabs(p.x - b.centre.x) <= b.halfSize.x && std::fabs(p.y - b.centre.y) <= b.halfSize.y) {
        RunAction(static_cast<Action>(b.action));
        return true;
      }
  }
  // At a zoom of 2e7 m this is 2000 * 0.04 = 80 map units, while a body of radius 6e6 m is hit up
  // to 600 units from its centre.
  const double radius = mapPosition.z * kPickRadius / mapScale;
  Item found;
  double best = INFINITY;
  for (Planet* body : source_.Bodies()) {
    auto it = nodes_.find(body);
    if (it == nodes_.end()) continue;
    double d = (Double3::ToDouble3(Vector3(p, 0)) - it->second).magnitude2d();
    // A large disc is hit anywhere on it.
    if (d <= std::max(radius, body->Radius() / mapScale) && d < best) {
      best = d;
      found = {body, nullptr};
    }
  }
  // Vessels are tried only when no body was hit, so a vessel over a body's disc can't be picked
  // there. A tap on nothing clears the selection.
  if (!found) {
    for (MapVessel* vessel : source_.Vessels()) {
      double d = (Double3::ToDouble3(Vector3(p - VesselIconPosition(vessel), 0))).magnitude2d();
      if (d <= radius && d < best) {
        best = d;
        found = {nullptr, vessel};
      }
    }
  }
  Select(found);
  return static_cast<bool>(found);
}

// ---- trajectories ----

std::vector<Orbit>& MapView::GetVesselOrbits(MapVessel* vessel) {
  // Real-time vessels faster than 2 m/s get a chain computed into one of two slots, so the main
  // and the other vessel's chains can be held by reference at once. BuildFrame frees the slots,
  // and a third request before then gets the empty list. none_ is shared by these cases and must
  // stay empty.
  if (vessel == nullptr) return none_;
  if (vessel->RealTime() && vessel->Velocity().sqrMagnitude2d() > 4 && freshUsed_ < 2) {
    std::vector<Orbit>& chain = fresh_[freshUsed_++];
    chain = Orbit::CalculateOrbits(vessel->Position(), vessel->Velocity(), vessel->Body(), Time());
    return chain;
  }
  if (vessel->RealTime()) return none_;  // standing still: nothing to draw
  return vessel->Orbits();
}

// The target comes first, so in BuildFrame the second chain belongs to a targeted vessel when
// there is one, which DrawClosestApproach relies on.
MapVessel* MapView::GetOtherVessel() const {
  if (target.vessel != nullptr && IsNotNull(target)) return target.vessel;
  if (selected.vessel != nullptr && IsNotNull(selected)) return selected.vessel;
  return followVessel;
}

// ---- visibility ----

float MapView::GetOrbitLineAlpha(double S) const {
  // The stronger of two ramps, squared. The first rises from 0 at 4/3 SOI off centre to 1 at 2
  // SOI; the second from 0 at a zoom of 3.5 SOI to 1 at about 5.83 SOI. At 4.67 SOI the second
  // gives 0.5, hence 0.25. Both are full by the points where the parent takes over.
  double centre = Double3(mapPosition.x, mapPosition.y).magnitude2d();
  float a = std::max(Clamp01(centre / (2 * S) * 3 - 2), Clamp01((mapPosition.z / (3.5 * S) - 1) * 1.5));
  return a * a;
}

float MapView::LevelAlpha(int depth) const {
  // Deeper levels show fully, shallower ones are hidden, and the followed body's own level fades
  // in. When the view passes to the parent that level becomes a deeper one, so it stays at 1
  // without a jump.
  int followed = followingPlanet != nullptr ? followingPlanet->orbitalDepth : 0;
  if (depth > followed) return 1;
  if (depth < followed) return 0;
  return GetOrbitLineAlpha(followingPlanet->SOI);
}

// ---- the frame ----

Double3 MapView::ViewCentreOf(const Planet* body) const {
  return body != nullptr ? body->GetSolarSystemPosition(Time()) : Double3();
}

// Valid after PositionPlanets has run; a body without a node gives the origin.
Vector2 MapView::NodePosition(const Planet* body) const {
  auto it = nodes_.find(body);
  return it != nodes_.end() ? it->second.toVector2() : Vector2();
}

// The sum is made in double precision and narrowed last, so the icon stays exact beside its body.
Vector2 MapView::VesselIconPosition(MapVessel* vessel) const {
  auto it = nodes_.find(vessel->Body());
  if (it == nodes_.end()) return {};
  return (it->second + vessel->Position() / mapScale).toVector2();
}

// Lines around a body share the level of its satellites, hence the depth plus one: around a body
// of depth 1 they use level 2.
OrbitLines::Context MapView::LineContext(MapFrame& frame) {
  return {frame, labels_, mapPosition.z, Time(), [this](const Planet* b) { return NodePosition(b); },
          [this](const Planet* b) { return LevelAlpha(b->orbitalDepth + 1); }};
}

// The reference is subtracted before narrowing: a body 1.5e11 m out is at 1.5e7 map units, where a
// float resolves only whole units, or 10 km. All nodes are set before the first body is drawn,
// because an orbit circle needs the parent's node.
void MapView::PositionPlanets(MapFrame& frame) {
  Double3 reference(mapPosition.x, mapPosition.y);
  if (followVessel != nullptr) reference += followVessel->Position() + ViewCentreOf(followVessel->Body());
  else reference += ViewCentreOf(followingPlanet);
  reference_ = reference;
  nodes_.clear();
  for (Planet* body : source_.Bodies()) nodes_[body] = (body->GetSolarSystemPosition(Time()) - reference) / mapScale;
  for (Planet* body : source_.Bodies()) DrawBody(frame, body);
}

const std::vector<Vector2>& MapView::Outline(const Planet* body) {
  // An entry is made on the first request even if it stays empty, so the work isn't repeated.
  // Without terrain, or with a resolution under 16, it stays empty and DrawBody falls back to a
  // disc.
  auto [it, made] = outlines_.try_emplace(body);
  if (made && body->data.hasTerrain) {
    int n = std::clamp(body->data.BASE_DATA.mapResolution, 0, 4096);
    if (n >= 16) {
      TerrainPoints points =
          body->data.TERRAIN_DATA.GetTerrainPoints(0, Kepler::Tau / n, n, n, false, *body);
      for (int i = 1; i <= n; ++i) it->second.push_back(points.points[i].xy() * static_cast<float>(1 / mapScale));
    }
  }
  return it->second;
}

void MapView::DrawBody(MapFrame& frame, Planet* body) {
  Vector2 node = NodePosition(body);
  const PlanetData& data = body->data;
  const float radius = static_cast<float>(body->Radius() / mapScale);
  const Color color = data.BASE_DATA.mapColor.GetColor();
  if (const std::vector<Vector2>& outline = Outline(body); !outline.empty()) {
    MapFrame::Mesh mesh;
    mesh.vertices.push_back(node);
    for (Vector2 p : outline) mesh.vertices.push_back(node + p);
    mesh.colors.assign(mesh.vertices.size(), color);
    const int n = static_cast<int>(outline.size());
    // A fan around vertex 0, the centre. The modulo closes it: with 16 points the last triangle is
    // {0, 16, 1}.
    for (int i = 0; i < n; ++i) mesh.triangles.insert(mesh.triangles.end(), {0, 1 + i, 1 + (i + 1) % n});
    frame.outlines.push_back(std::move(mesh));
  } else {
    frame.discs.push_back({node, radius, color, MapFrame::Layer::Body});
  }
  if (data.hasAtmosphere && data.ATMOSPHERE_DATA.PHYSICS.density > 0)
    frame.discs.push_back({node, static_cast<float>((body->Radius() + data.ATMOSPHERE_DATA.PHYSICS.height) / mapScale),
                           White(0.1f), MapFrame::Layer::Atmosphere});
  if (body->HasOrbitData() && body->parentBody != nullptr) {
    frame.discs.push_back({node, static_cast<float>(body->SOI / mapScale), White(0.05f), MapFrame::Layer::SOI});
    // The orbit circle, its bright start at the body: the angle is reduced to a turn in double
    // precision before it is narrowed.
    float level = LevelAlpha(body->orbitalDepth);
    if (level > 0) {
      MapFrame::Line line;
      Double3 parent = nodes_[body->parentBody];
      double start = std::remainder(body->meanMotion * Time(), Kepler::Tau);
      double r = body->OrbitHeight() / mapScale;
      int resolution = std::clamp(data.ORBIT_DATA.orbitLineResolution, 8, 2000);
      // One point more than the resolution, so the last repeats the first and closes the circle
      // while the colour still fades along it from the body.
      for (int i = 0; i <= resolution; ++i) {
        double angle = start + Kepler::Tau * i / resolution;
        line.points.push_back((parent + Double3(std::cos(angle), std::sin(angle)) * r).toVector2());
      }
      line.startColor = White(0.15f * level);
      line.endColor = White(0.06f * level);
      line.width = orbitLineWidth;
      frame.lines.push_back(std::move(line));
    }
  }
  double hide = body->Radius() * data.BASE_DATA.hideNameMultiplier;
  // With hide at 2e6 m the name has alpha 0 at a zoom of 6e6 m and 1 at 8e6 m. The value isn't
  // clamped here; a multiplier of zero keeps it at 1.
  float alpha = hide > 0 ? static_cast<float>(mapPosition.z / hide - 3) : 1;
  // Each depth ranks 100 below the one above it: index 3 at depth 1 gives -197.
  labels_.DrawTextElement(body->Name(), 45, alpha, body->satelliteIndex - 100 * body->orbitalDepth - 100, node);
}

Vector2 MapView::MenuTop(Vector2 top, float halfWidth, float height) const {
  // Right and bottom first, so a menu larger than the area keeps its top left corner in it.
  top.x = std::max(std::min(top.x, menuArea.max.x - halfWidth), menuArea.min.x + halfWidth);
  // The top is lifted until the bottom fits: with a height of 200 and a lower edge at -300, a top
  // at -250 moves up to -100.
  top.y = std::min(std::max(top.y, menuArea.min.y + height), menuArea.max.y);
  return top;
}

void MapView::DrawSelectionMenu(MapFrame& frame) {
  const float scale = static_cast<float>(mapPosition.z / mapScale);
  frame.markerSize = 0.03f * scale;
  auto markerAt = [&](const Item& item) {
    return item.planet != nullptr ? NodePosition(item.planet) : VesselIconPosition(item.vessel);
  };
  // Vessels that are gone are dropped before markerAt asks them for a position. The target goes
  // through SetTarget so that its transfer window goes too.
  if (selected && !IsNotNull(selected)) selected = {};
  if (target && !IsNotNull(target)) SetTarget({});
  if (selected) {
    frame.selectMarker = true;
    frame.selectPosition = markerAt(selected);
    const Vector2 half{1.4f * kMenuUnit * scale, 0.3f * kMenuUnit * scale};
    const float top = 0.45f * kMenuUnit * scale;  // the menu hangs this far under the marker
    // Buttons are 0.6 units high and 0.7 apart, so three take 3 * 0.7 - 0.1 = 2.0 units, with
    // centres at -0.3, -1.0 and -1.7.
    const float height = (0.7f * static_cast<float>(buttons_.size()) - 0.1f) * kMenuUnit * scale;
    const Vector2 menuTop = MenuTop(frame.selectPosition - Vector2(0.0f, top), half.x, height);
    float y = -0.3f;
    for (Action action : buttons_) {
      std::string text = ActionText(action);
      if (action == Action::Target && selected == target) text = "Unset Target";
      if (action == Action::Follow && selected.vessel == followVessel) text = "Unfollow";
      Vector2 centre = menuTop + Vector2(0.0f, y * kMenuUnit * scale);
      frame.buttons.push_back({static_cast<int>(action), text, centre, half});
      labels_.DrawTextElement(text, 38, 1, 100, centre);
      y -= 0.7f;
    }
    // Claims one box from the menu's bottom up to the marker's height, including the gap between
    // them; if MenuTop moved the menu, the box moves with it.
    labels_.RegisterElement(100, {half.x, (height + top) / 2}, menuTop - Vector2(0.0f, (height - top) / 2));
    if (selected.planet != nullptr) labels_.DrawTextElement(selected.planet->Name(), 50, 1, 101, frame.selectPosition);
  }
  // A target that is also selected shows only the selection marker and name.
  if (target && !(target == selected)) {
    frame.targetMarker = true;
    frame.targetPosition = markerAt(target);
    if (target.planet != nullptr)
      labels_.DrawTextElement("►" + target.planet->Name() + "◄", 45, 1, 50, frame.targetPosition);
  }
}

void MapView::DrawTransferWindow(MapFrame& frame, std::vector<Orbit>& orbits) {
  if (target.planet == nullptr) return;
  MapVessel* main = source_.MainVessel();
  Planet* departure = main != nullptr ? main->Body() : nullptr;
  if (departure != transferWindowData.departure)  // the vessel changed sphere of influence
    transferWindowData = TransferWindow::Data::GetTransferType(departure, target.planet);
  const TransferWindow::Data& data = transferWindowData;
  if (data.transferType == TransferWindow::TransferType::None) return;

  if (auto angle = TransferWindow::PlanetMarkerAngle(data, Time())) {
    // The arc: 21 steps of 0.006 rad on the first neighbour's ring, opaque outside, clear inside.
    const auto* first = static_cast<const Planet*>(data.firstNeighbour);
    Vector2 centre = NodePosition(first->parentBody);
    Vector2 scale = TransferWindow::PlanetMarkerScale(data);
    float alpha = TransferWindow::TransferWindowAlpha(data, mapPosition.z);
    MapFrame::Mesh mesh;
    double c = std::cos(*angle), s = std::sin(*angle);
    for (int k = 0; k < TransferWindow::kMarkerSteps; ++k) {
      double a = k * 0.006;
      for (double f : {1.0, 0.95}) {
        // Scaled before it is rotated, so the two factors act along the arc's own axes.
        double x = std::cos(a) * f * scale.x, y = std::sin(a) * f * scale.y;
        mesh.vertices.push_back(centre + Vector2(x * c - y * s, x * s + y * c));
        mesh.colors.push_back(White(f == 1.0 ? alpha : 0));
      }
    }
    for (int k = 0; k + 1 < TransferWindow::kMarkerSteps; ++k) {
      int o = 2 * k;
      // Even vertices are the outer edge, odd ones the inner. Each step joins two pairs into two
      // triangles, {0, 2, 1} and {1, 2, 3} for the first.
      mesh.triangles.insert(mesh.triangles.end(), {o, o + 2, o + 1, o + 1, o + 2, o + 3});
    }
    frame.meshes.push_back(std::move(mesh));
  }

  double surface = 0;
  if (data.target != nullptr) {
    const auto* t = static_cast<const Planet*>(data.target);
    // A body without an atmosphere is reached at its surface.
    surface = t->Radius() + (t->data.hasAtmosphere ? std::max(0.0, t->data.ATMOSPHERE_DATA.PHYSICS.height) : 0);
  }
  // The chain's first orbit is read only once an angle has been found.
  if (auto angle = TransferWindow::EjectionAngle(orbits, data, Time(), surface)) {
    if (auto marker = TransferWindow::GenerateOrbitMarker(*angle, orbits.front())) {
      Vector2 node = NodePosition(static_cast<const Planet*>(orbits.front().planet));
      MapFrame::Mesh mesh;
      for (int k = 0; k < 2 * TransferWindow::kMarkerSteps; ++k) {
        mesh.vertices.push_back(node + (*marker)[k].xy());
        mesh.colors.push_back(White(k % 2 == 0 ? 0.8f : 0));
      }
      for (int k = 0; k + 1 < TransferWindow::kMarkerSteps; ++k) {
        int o = 2 * k;
        mesh.triangles.insert(mesh.triangles.end(), {o, o + 2, o + 1, o + 1, o + 2, o + 3});
      }
      frame.meshes.push_back(std::move(mesh));
    }
  }
}

void MapView::DrawClosestApproach(std::vector<Orbit>& main, std::vector<Orbit>& other) {
  // Runs after DrawSelectionMenu, which has already dropped a target vessel that is gone.
  if (!target || frame_ == nullptr) return;
  ClosestApproach::Approach approach;
  std::string name = "Closest Approach\n";
  Color color = White(1);
  if (target.planet != nullptr) {
    approach = ClosestApproach::ClosestApproachPlanet(main, target.planet, Time());
    name = target.planet->Name() + " Approach\n";
    // The marker fades together with the target body's orbit line.
    color = White(LevelAlpha(target.planet->orbitalDepth));
  } else {
    approach = ClosestApproach::ClosestApproachVessel(main, other.empty() ? nullptr : &other.front(), Time());
  }
  if (!approach.found) return;
  OrbitLines::Context context = LineContext(*frame_);
  OrbitLines::DrawCounter(context, approach.posA, approach.posB, color, static_cast<const Planet*>(approach.body),
                          name, 1, 0);
}

void MapView::BuildFrame(MapFrame& frame) {
  frame_ = &frame;
  frame.Clear();
  labels_.Reset(frame, mapPosition.z);
  // Gives both trajectory slots back; chains returned during the last frame may be overwritten
  // from here on.
  freshUsed_ = 0;
  frame.zoom = mapPosition.z;
  frame.depth = static_cast<float>(mapPosition.z / mapScale);
  orbitLineWidth = static_cast<float>(mapPosition.z * 0.004 / mapScale);
  frame.lineWidth = orbitLineWidth;

  PositionPlanets(frame);

  MapVessel* main = source_.MainVessel();
  std::vector<Orbit>& mainOrbits = GetVesselOrbits(main);
  MapVessel* other = GetOtherVessel();
  // When the other vessel is the main one, the empty list keeps its trajectory from being computed
  // and drawn twice.
  std::vector<Orbit>& otherOrbits = other != nullptr && other != main ? GetVesselOrbits(other) : none_;
  OrbitLines::Context context = LineContext(frame);
  OrbitLines::DrawOrbitLines(context, mainOrbits);
  OrbitLines::DrawOrbitLines(context, otherOrbits);

  DrawSelectionMenu(frame);
  // Without a trajectory of the main vessel, the ejection marker uses the other vessel's.
  DrawTransferWindow(frame, mainOrbits.empty() ? otherOrbits : mainOrbits);
  DrawClosestApproach(mainOrbits, otherOrbits);

  // Sizes follow the camera depth: at 1000 map units the main icon is 15 and the others 10.
  for (MapVessel* vessel : source_.Vessels())
    frame.icons.push_back({VesselIconPosition(vessel), (vessel == main ? 0.015f : 0.01f) * frame.depth,
                           vessel == main ? Color{0.55f, 0.95f, 0.6f, 1} : Color{0.9f, 0.9f, 0.9f, 1}, vessel == main});
}

}  // namespace apsis
