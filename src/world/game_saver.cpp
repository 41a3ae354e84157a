/*
 * Turns the running flight scene into JSON text and builds a scene from it again. CreateQuicksave
 * gathers the state and ToText writes it; FromText checks the text, and LoadGame or LoadForLaunch
 * rebuilds the vessels through LoadVessel. Vessels, parts and joints refer to one another by list
 * position, so each step must keep the order or translate the indices. Loading also needs the
 * scene's origin, velocity offset and time to be set before the first vessel is built, because
 * LoadVessel computes from them.
 */
#include "world/game_saver.hpp"

#include <cmath>

#include "buildscene/build.hpp"
#include "core/ref.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/templates.hpp"
#include "flight/controller.hpp"
#include "flight/create_rocket.hpp"
#include "flight/module.hpp"
#include "flight/parts_manager.hpp"
#include "flight/vessel.hpp"
#include "planets/asset_loader.hpp"
#include "planets/planet.hpp"
#include "parts/part_appearance.hpp"

namespace apsis {

// Stays empty until FindPart first needs it and takes Build::LoadedParts(). A lookup set before
// that is used instead.
PartLookup GameSaver::lookup;

namespace {

bool Finite(Double3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

const PartData* FindPart(const std::string& name) {
  const PartLookup& find = GameSaver::lookup ? GameSaver::lookup : (GameSaver::lookup = Build::LoadedParts());
  return find ? find(name) : nullptr;
}

// Null for an unknown part and for one without a scene template. CanPlace and LoadParts both ask
// here, so they agree on which parts can be built.
const engine::Template* SceneTemplateOf(const PartData* data) {
  return data && !data->sceneTemplate.empty() ? engine::Template::Load(data->sceneTemplate) : nullptr;
}

// Replaces every non-finite number (which JSON cannot hold) by 0 and names it.
void ZeroNonFinite(engine::Json& j, const std::string& place) {
  // Only floating-point values can be non-finite, so integers pass untouched. The recursion
  // carries the path along so that the log can name the exact value.
  if (j.is_number_float()) {
    if (!std::isfinite(j.get<double>())) {
      engine::LogError("Save: {} is not a finite number, written as 0", place.empty() ? "a value" : place);
      j = 0.0;
    }
  } else if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) ZeroNonFinite(it.value(), engine::JsonPlace(place, it.key()));
  } else if (j.is_array()) {
    for (size_t i = 0; i < j.size(); ++i) ZeroNonFinite(j[i], engine::JsonPlace(place, i));
  }
}

}  // namespace

// ------------------------------------------------------------------ stored forms

const engine::JsonFields<Double3>& JsonFieldsOf(const Double3*) {
  static const auto table =
      engine::JsonFields<Double3>().Field("x", &Double3::x).Field("y", &Double3::y).Field("z", &Double3::z);
  return table;
}

const engine::JsonFields<VesselThrottle>& JsonFieldsOf(const VesselThrottle*) {
  static const auto table = engine::JsonFields<VesselThrottle>()
                                .Field("throttleOn", &VesselThrottle::throttleOn)
                                .Field("throttle", &VesselThrottle::throttle)
                                .Field("throttleRaw", &VesselThrottle::throttleRaw);
  return table;
}

const engine::JsonFields<GameSaver::VesselSave>& JsonFieldsOf(const GameSaver::VesselSave*) {
  using V = GameSaver::VesselSave;
  // The keys are the stored format, including spellings such as "adress" and "vesselArchivments".
  // The state is a plain number that LoadVessel casts back to Vessel::State, so the range is
  // checked here, and renumbering that enum would change the meaning of existing saves.
  static const auto table = engine::JsonFields<V>()
                                .Field("adress", &V::adress)
                                .Field("globalPosition", &V::globalPosition)
                                .Field("globalVelocity", &V::globalVelocity)
                                .Field("rotation", &V::rotation)
                                .Field("angularVelocity", &V::angularVelocity)
                                .Field("state", &V::state, {[](int s) { return s >= 0 && s <= 4; }, "is not a vessel state"})
                                .Field("throttle", &V::throttle)
                                .Field("parts", &V::parts)
                                .Field("joints", &V::joints)
                                .Field("vesselArchivments", &V::vesselArchivments)
                                .Field("RCS", &V::RCS);
  return table;
}

// Vessels are read one by one (FromText), so the list is left out of the table's reading.
const engine::JsonFields<GameSaver::Quicksave>& JsonFieldsOf(const GameSaver::Quicksave*) {
  using Q = GameSaver::Quicksave;
  // A mainVesselId of -1 means that no vessel is controlled. The checks here cover only lower
  // bounds: FromText compares the id with the length of the list, and LoadGame limits the warp
  // phase to the speeds the controller has.
  static const auto table =
      engine::JsonFields<Q>()
          .Field("saveName", &Q::saveName)
          .Field("globalTime", &Q::globalTime)
          .Field("timeWarpPhase", &Q::timeWarpPhase, {[](int p) { return p >= 0; }, "is negative"})
          .Field("startedTimewapTime", &Q::startedTimewapTime)
          .Field("camDistance", &Q::camDistance)
          .Field("mapView", &Q::mapView)
          .Field("mapPosition", &Q::mapPosition)
          .Field("mapFollowingAdress", &Q::mapFollowingAdress)
          .Field("mainVesselId", &Q::mainVesselId, {[](int id) { return id >= -1; }, "is below -1"})
          .Custom(
              "vessels", [](const engine::Json&, Q&, engine::JsonRead&, const std::string&) {},
              [](const Q& q) -> std::optional<engine::Json> { return engine::WriteJsonValue(q.vessels); })
          .Field("positionOffset", &Q::positionOffset)
          .Field("velocityOffset", &Q::velocityOffset);
  return table;
}

std::string GameSaver::ToText(const Quicksave& save) {
  engine::Json j = engine::WriteJsonValue(save);
  // Works on the JSON tree, so it reaches the numbers of nested vessels, parts and joints without
  // listing fields, and the caller's save is left unchanged.
  ZeroNonFinite(j, "");
  return engine::DumpJson(j, true);
}

std::optional<GameSaver::Quicksave> GameSaver::FromText(std::string_view text, const std::string& source,
                                                        std::string* error, std::vector<std::string>* dropped) {
  // Every refusal goes through here, so it is logged even when the caller passes no error string.
  auto fail = [&](const std::string& why) -> std::optional<Quicksave> {
    if (error) *error = why;
    engine::LogError("Save {} refused: {}", source, why);
    return std::nullopt;
  };
  std::string parseError;
  std::optional<engine::Json> j = engine::ParseJson(text, &parseError);
  if (!j) return fail("not valid JSON (" + parseError + ")");
  engine::JsonRead report;
  Quicksave save;
  // The save's own fields are read strictly: one reported problem refuses the whole text. Vessels
  // are treated more leniently below, where a bad record costs only that vessel unless it is the
  // controlled one.
  if (!engine::ReadJsonValue(*j, save, report, "") || !report.clean()) return fail(report.First());
  // The table's reader ignores "vessels", so a missing or mistyped list has to be caught here.
  auto list = j->find("vessels");
  if (list == j->end() || !list->is_array()) return fail("vessels: missing or not a list");
  // kept is the position the next readable vessel will get, and mainId is the controlled vessel's
  // position after skipping. With a stored id of 2 and vessel 0 unreadable, vessel 1 goes to
  // position 0 and vessel 2 to position 1, so the id becomes 1.
  int kept = 0, mainId = -1;
  for (size_t i = 0; i < list->size(); ++i) {
    engine::JsonRead vesselReport;
    VesselSave vessel;
    const std::string place = engine::JsonPlace("vessels", i);
    if (!engine::ReadJsonValue((*list)[i], vessel, vesselReport, place) || !vesselReport.clean()) {
      engine::LogError("Save {}: vessel {} is skipped: {}", source, i, vesselReport.First());
      if (dropped) dropped->push_back("vessel " + std::to_string(i) + " is skipped: " + vesselReport.First());
      continue;
    }
    if (static_cast<int>(i) == save.mainVesselId) mainId = kept;
    save.vessels.push_back(std::move(vessel));
    ++kept;
  }
  // A stored -1 passes, since there is no controlled vessel to lose. Otherwise the two messages
  // tell an id beyond the list, such as 5 with 3 vessels, from a record that was skipped above.
  if (save.mainVesselId >= 0 && mainId < 0) {
    if (save.mainVesselId >= static_cast<int>(list->size()))
      return fail("the controlled vessel " + std::to_string(save.mainVesselId) + " is not among its " +
                  std::to_string(list->size()) + " vessels");
    return fail("the record of the controlled vessel cannot be read");
  }
  save.mainVesselId = mainId;
  return save;
}

// ------------------------------------------------------------------ building a save

int GameSaver::GetVesselListIndex(const Vessel* vessel) {
  Controller* controller = Controller::Main();
  if (!controller || !vessel) return -1;
  const auto& list = controller->vessels;
  auto it = std::find(list.begin(), list.end(), vessel);
  // The result is -1 for a vessel that is not on the controller's list, as it is for a null vessel
  // or a missing controller.
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

std::vector<Part::Save> GameSaver::GetPartsSaveData(const std::vector<Part*>& parts) {
  std::vector<Part::Save> saves;
  saves.reserve(parts.size());
  // saves[i] describes parts[i]. The joint ids and the loading code count on this order, so no
  // part may be skipped here.
  for (Part* p : parts) saves.emplace_back(*p, parts);
  return saves;
}

std::vector<Part::Joint::Save> GameSaver::GetPartsJointsSave(const std::vector<Part*>& parts) {
  std::vector<Part::Joint::Save> saves;
  for (Part* p : parts)
    for (const auto& joint : p->joints) {
      // A joint is written only from the list of its fromPart, so one that is held by both of its
      // parts is not stored twice.
      if (joint->fromPart != p) continue;
      Part::Joint::Save s;
      // The ids are positions in the given list, which must therefore be the same list, in the
      // same order, that GetPartsSaveData receives.
      s.fromPartId = Part::GetPartListIndex(joint->fromPart, parts);
      s.toPartId = Part::GetPartListIndex(joint->toPart, parts);
      s.anchor = joint->anchor;
      s.fromSurfaceIndex = joint->fromSurfaceIndex;
      s.toSurfaceIndex = joint->toSurfaceIndex;
      s.fuelFlow = joint->resourceFlow;
      saves.push_back(s);
    }
  return saves;
}

std::vector<GameSaver::VesselSave> GameSaver::GetVesselSaveData(const std::vector<Vessel*>& vessels) {
  std::vector<VesselSave> saves;
  saves.reserve(vessels.size());
  for (Vessel* v : vessels) {
    VesselSave s;
    Planet* body = v->GetVesselPlanet();
    // A vessel without a body is still written, with an empty adress. FindBody returns null for an
    // empty name unless the findBody hook answers it.
    s.adress = body ? body->Name() : std::string();
    s.globalPosition = v->GetGlobalPosition();
    s.globalVelocity = v->GetGlobalVelocity();
    if (const engine::Rigidbody* rb = v->partsManager ? v->partsManager->rb2d.get() : nullptr) {
      s.rotation = rb->GetRotation();
      s.angularVelocity = rb->GetAngularVelocity();
    }
    s.state = static_cast<int>(v->state);
    if (v->throttle) s.throttle = *v->throttle;
    if (v->partsManager) {
      s.parts = GetPartsSaveData(v->partsManager->parts);
      s.joints = GetPartsJointsSave(v->partsManager->parts);
    }
    s.vesselArchivments = v->vesselAchievements;
    s.RCS = v->RCS;
    saves.push_back(std::move(s));
  }
  return saves;
}

GameSaver::Quicksave GameSaver::Quicksave::CreateQuicksave(const std::string& saveName) {
  Quicksave q;
  q.saveName = saveName;
  q.mapView = Ref::mapView;
  q.positionOffset = Ref::positionOffset;
  q.velocityOffset = Ref::velocityOffset;
  Controller* controller = Controller::Main();
  if (!controller) return q;
  q.globalTime = controller->globalTime;
  q.timeWarpPhase = controller->timewarpPhase;
  q.startedTimewapTime = controller->startedTimewarpTime;
  q.camDistance = controller->cameraDistanceGame;
  const Vessel* mainVessel = Ref::mainVessel.get();
  // Only vessels with finite positions and velocities are saved, so positions in kept can differ
  // from those in the controller's list.
  std::vector<Vessel*> kept;
  for (Vessel* v : controller->vessels) {
    if (!Finite(v->GetGlobalPosition()) || !Finite(v->GetGlobalVelocity())) {
      engine::LogError("Save: a vessel whose place is not a number is left out");
      continue;
    }
    kept.push_back(v);
  }
  q.vessels = GetVesselSaveData(kept);
  // The index is taken from kept because that is the list being written. If the second of three
  // vessels is left out and the third is controlled, the id is 1, not 2. It is -1 when the
  // controlled vessel itself was left out.
  auto it = std::find(kept.begin(), kept.end(), mainVessel);
  q.mainVesselId = it == kept.end() ? -1 : static_cast<int>(it - kept.begin());
  if (controller->map.position && controller->map.followedBody) {
    q.mapPosition = controller->map.position();
    if (const Planet* followed = controller->map.followedBody()) q.mapFollowingAdress = followed->Name();
    if (!Finite(q.mapPosition)) {
      engine::LogError("Save: the map's place is not a number; the map is saved at its start place");
      // The fallback needs a z above 0, because LoadGame restores a saved map position only then.
      q.mapPosition = {0, 0, 1e7};
    }
  } else if (q.mainVesselId >= 0) {  // no map in the scene: it follows the controlled vessel's body
    const VesselSave& m = q.vessels[static_cast<size_t>(q.mainVesselId)];
    q.mapFollowingAdress = m.adress;
    // A vessel at (0, 6370000) gives the map position (0, 637, 637000). When y is 0 or less, z is
    // not positive and LoadGame passes over map.restore.
    q.mapPosition = {m.globalPosition.x / 10000, m.globalPosition.y / 10000, m.globalPosition.y / 10};
  }
  if (q.mapFollowingAdress.empty() && controller->loadedPlanet) q.mapFollowingAdress = controller->loadedPlanet->Name();
  return q;
}

// ------------------------------------------------------------------ loading

Planet* GameSaver::FindBody(const std::string& name) {
  // The hook replaces the whole search, and its null is final.
  if (findBody) return findBody(name);
  if (!AssetLoader::main || name.empty()) return nullptr;
  if (Planet* p = AssetLoader::main->planets.Find(name)) return p;
  // Saves store Planet::Name(), so when the collection's own Find has no match the names are
  // compared one by one.
  for (Planet* p : AssetLoader::main->planets)
    if (p->Name() == name) return p;
  return nullptr;
}

// Tests a vessel without building anything, which lets LoadGame refuse a save while the current
// scene still stands. The reason is written through why without a null check, so callers must pass
// a string.
bool GameSaver::CanPlace(const VesselSave& v, std::string* why) {
  if (!FindBody(v.adress)) {
    *why = "its body \"" + v.adress + "\" is unknown";
    return false;
  }
  if (!Finite(v.globalPosition) || !Finite(v.globalVelocity)) {
    *why = "its place is not a number";
    return false;
  }
  // One buildable part is enough, since LoadParts leaves the unknown ones out. A vessel without
  // parts fails.
  for (const Part::Save& p : v.parts)
    if (SceneTemplateOf(FindPart(p.partName))) return true;
  *why = "none of its parts can be built";
  return false;
}

void GameSaver::ClearScene() {
  Controller* controller = Controller::Main();
  if (!controller) return;
  while (!controller->vessels.empty()) {
    // The last entry is fetched anew each round because destroying a vessel changes the list,
    // which would invalidate an iterator held across the call.
    Vessel* v = controller->vessels.back();
    v->DestroyVessel();
    // DestroyVessel takes it off the list; never loop on one that stays.
    std::erase(controller->vessels, v);
  }
}

std::vector<Part*> GameSaver::LoadParts(const VesselSave& v) {
  // There is one slot per saved part, and a part that cannot be built leaves a null. Closing the
  // gaps here would shift the positions that the joints and the module data refer to.
  std::vector<Part*> parts(v.parts.size(), nullptr);
  for (size_t i = 0; i < v.parts.size(); ++i) {
    const Part::Save& s = v.parts[i];
    const PartData* data = FindPart(s.partName);
    const engine::Template* t = SceneTemplateOf(data);
    if (!t) {
      engine::LogInfo("Save: part {} is unknown and left out", s.partName);
      continue;
    }
    parts[i] = CreateRocket::CreatePart(*t, *data, s.orientation, nullptr, {0, 0, 0}, s.skinId, s.interactionKeys);
  }
  const int n = static_cast<int>(parts.size());
  // Joints come after all the parts because either end may be a later entry in the list.
  for (const Part::Joint::Save& j : v.joints) {
    // With 3 parts the valid ids are 0 to 2, so a joint from 2 to 3 is dropped, as is one that
    // joins a part to itself. A joint whose part could not be built is dropped by the null test
    // below.
    const bool inside = j.fromPartId >= 0 && j.fromPartId < n && j.toPartId >= 0 && j.toPartId < n && j.fromPartId != j.toPartId;
    Part* from = inside ? parts[static_cast<size_t>(j.fromPartId)] : nullptr;
    Part* to = inside ? parts[static_cast<size_t>(j.toPartId)] : nullptr;
    if (!from || !to) continue;
    const auto fromSurfaces = from->partData->attachmentSurfaces.size();
    const auto toSurfaces = to->partData->attachmentSurfaces.size();
    // Surface indices come from the save, while the surfaces belong to the part's current data, so
    // both are checked before Joint::Create receives them.
    if (j.fromSurfaceIndex < 0 || static_cast<size_t>(j.fromSurfaceIndex) >= fromSurfaces || j.toSurfaceIndex < 0 ||
        static_cast<size_t>(j.toSurfaceIndex) >= toSurfaces) {
      engine::LogInfo("Save: a joint names a surface its part does not have and is left out");
      continue;
    }
    Part::Joint::Create(j.anchor, from, to, j.fromSurfaceIndex, j.toSurfaceIndex, j.fuelFlow);
  }
  return parts;
}

void GameSaver::LoadPartsData(const VesselSave& v, const std::vector<Part*>& loadedParts) {
  // All parts get their saved module data before the second loop calls the first OnPartLoaded, so
  // that callback can rely on other parts having been restored. Both loops use i for the saved
  // part as well, so loadedParts must still contain its nulls.
  for (size_t i = 0; i < loadedParts.size(); ++i) {
    Part* p = loadedParts[i];
    if (!p) continue;
    const std::vector<Module::Save>& saves = v.parts[i].moduleSaves;
    // With 3 modules and 2 saves, n is 2: the last module takes the last save, the middle one
    // takes the first, and the first module gets no saved data.
    const size_t n = std::min(p->modules.size(), saves.size());
    // Matched from the end of both lists.
    for (size_t k = 0; k < n; ++k) p->modules[p->modules.size() - 1 - k]->Load(saves[saves.size() - 1 - k]);
  }
  for (size_t i = 0; i < loadedParts.size(); ++i) {
    Part* p = loadedParts[i];
    if (!p) continue;
    const size_t n = std::min(p->modules.size(), v.parts[i].moduleSaves.size());
    for (size_t k = 0; k < n; ++k) p->modules[k]->OnPartLoaded();
  }
}

// Builds one saved vessel in the scene, or returns null when it cannot. The order matters: parts
// and joints, module data, the vessel around them, its centre of mass, its place, and finally the
// motion its state calls for.
Vessel* GameSaver::LoadVessel(const VesselSave& v) {
  std::string why;
  if (!CanPlace(v, &why)) {
    engine::LogError("Save: a vessel is skipped: {}", why);
    return nullptr;
  }
  Planet* body = FindBody(v.adress);
  std::vector<Part*> parts = LoadParts(v);
  LoadPartsData(v, parts);
  // The nulls may go only now, after LoadPartsData has matched the parts to the save by position.
  std::erase(parts, nullptr);
  if (parts.empty()) return nullptr;
  Utility::ApplyOrientation(parts.front()->node(), parts.front()->orientation);
  Vessel* vessel = Vessel::CreateVessel(parts.front(), {0, 0}, v.angularVelocity, std::make_shared<const VesselThrottle>(v.throttle),
                                        v.vesselArchivments, nullptr);
  if (!vessel) {
    // The parts are already in the scene and no vessel was created to hold them, so they are
    // removed here.
    for (Part* p : parts) p->node()->engine().DestroyImmediate(p->node());
    return nullptr;
  }
  // The saved order is kept (the walk over the joints would give another), so indices in the
  // next save name the same parts. Parts the joints did not reach were not in the saved vessel.
  std::vector<Part*>& list = vessel->partsManager->parts;
  list.clear();
  for (Part* p : parts) {
    if (p->vessel.get() == vessel) list.push_back(p);
    else p->node()->engine().Destroy(p->node());
  }
  // Runs on the final part list and before UpdateCenterOfMass, so the centre is computed from
  // parts already switched to their saved form.
  for (Part* p : vessel->partsManager->parts) {
    p->UpdateData();  // the hitboxes and surfaces the saved keys switch to
    p->UpdateIcon();
    p->UpdateDragSurfaces();
  }
  vessel->partsManager->UpdateCenterOfMass();
  vessel->partsManager->ReCenter();
  // The subtraction is done in double before narrowing to float. Near 6370000 neighbouring floats
  // are 0.5 apart, so converting the global position first would lose that precision.
  // Ref::positionOffset must already belong to the new location.
  const Double3 scene = v.globalPosition - Ref::positionOffset;
  engine::Rigidbody& rb = *vessel->partsManager->rb2d;
  // The saved place is the centre of mass, which the body's origin need not be.
  rb.SetRotation(v.rotation);
  rb.SetPosition({static_cast<float>(scene.x), static_cast<float>(scene.y)});
  // The offset is measured after the rotation is set because it turns with the body. For a scene
  // place of (10, 5) and an offset of (0, 2), the body goes to (10, 3), which puts the centre of
  // mass at (10, 5).
  const engine::Vec2 centreOffset = rb.GetWorldCenterOfMass() - rb.GetPosition();
  rb.SetPosition({static_cast<float>(scene.x) - centreOffset.x, static_cast<float>(scene.y) - centreOffset.y});
  const auto state = static_cast<Vessel::State>(v.state);
  switch (state) {
    case Vessel::State::RealTime: {
      // Physics velocities are relative to Ref::velocityOffset, which must therefore be set before
      // the vessels are loaded.
      const Double3 vel = v.globalVelocity - Ref::velocityOffset;
      rb.SetVelocity({static_cast<float>(vel.x), static_cast<float>(vel.y)});
      break;
    }
    case Vessel::State::OnRails:
    case Vessel::State::OnRailsUnloaded:
      // Uses the controller's current time, so the save's globalTime has to be in place first;
      // with another time the vessel would be at a different point of its orbit.
      vessel->orbits = Orbit::CalculateOrbits(v.globalPosition, v.globalVelocity, body, Controller::GlobalTime());
      rb.SetBodyType(engine::Rigidbody::BodyType::Static);
      if (!vessel->orbits.empty() && !std::isnan(vessel->orbits.front().meanMotion)) {
        vessel->state = Vessel::State::OnRails;
        // The vessel first gets the loaded state and then goes through SetVesselState, so
        // unloading takes the same route as for a vessel already in the scene. The stationary
        // cases do the same.
        if (state == Vessel::State::OnRailsUnloaded) vessel->SetVesselState(Vessel::ToState::ToUnloaded);
        break;
      }
      engine::LogInfo("Cannot orbit NaN, went stationary instead");
      // Without a usable orbit the vessel is kept at its saved global position, and it is unloaded
      // even if it was saved as loaded.
      vessel->orbits.clear();
      vessel->stationaryData = {v.globalPosition, body};
      vessel->state = Vessel::State::Stationary;
      vessel->SetVesselState(Vessel::ToState::ToUnloaded);
      break;
    case Vessel::State::Stationary:
    case Vessel::State::StationaryUnloaded:
      rb.SetBodyType(engine::Rigidbody::BodyType::Static);
      vessel->stationaryData = {v.globalPosition, body};
      vessel->state = Vessel::State::Stationary;
      if (state == Vessel::State::StationaryUnloaded) vessel->SetVesselState(Vessel::ToState::ToUnloaded);
      break;
  }
  vessel->RCS = v.RCS;
  return vessel;
}

// Replaces the scene with the save. The checks that can refuse it come before ClearScene, so a
// false result leaves the existing vessels alone. After that point the result is true even if
// single vessels, including the controlled one, could not be built.
bool GameSaver::LoadGame(const Quicksave& loadedData, std::string* error) {
  auto fail = [&](const std::string& why) {
    engine::LogError("The save cannot be loaded: {}", why);
    if (error) *error = why;
    return false;
  };
  Controller* controller = Controller::Main();
  if (!controller) return fail("there is no flight scene");
  // A save without a controlled vessel opens like a launch, with the place 400 to the left of the
  // start body's top at surface height. The body is checked first because LoadForLaunch would
  // otherwise fail after the scene had been cleared.
  if (loadedData.mainVesselId == -1) {
    Planet* start = FindBody(controller->startAdress);
    if (!start) return fail("the start body \"" + controller->startAdress + "\" is not loaded");
    ClearScene();
    return LoadForLaunch(loadedData, Double3(-400, start->Radius(), 0));
  }
  if (loadedData.mainVesselId < 0 || loadedData.mainVesselId >= static_cast<int>(loadedData.vessels.size()))
    return fail("the controlled vessel " + std::to_string(loadedData.mainVesselId) + " is not among its " +
                std::to_string(loadedData.vessels.size()) + " vessels");
  const VesselSave& main = loadedData.vessels[static_cast<size_t>(loadedData.mainVesselId)];
  std::string why;
  // The controlled vessel decides the location and the body used below, so the whole save is
  // refused when it cannot be placed, whereas LoadVessel merely skips others.
  if (!CanPlace(main, &why)) return fail("the controlled vessel cannot be placed: " + why);
  Planet* body = FindBody(main.adress);

  ClearScene();
  controller->SwitchLocation(body, main.globalPosition, false, 0);
  // A new scene's origin may equal the last flight's, which a switch would not apply: the pad and
  // the terrain are placed for this one whatever it is.
  controller->UpdatePositionOffset(Ref::positionOffset, true);
  // Set together with the time below before any LoadVessel call, which subtracts this offset and
  // computes orbits from the time.
  Ref::velocityOffset = loadedData.velocityOffset;
  controller->globalTime = loadedData.globalTime;
  const int phases = static_cast<int>(controller->warpSpeeds.size());
  // A phase beyond the available speeds becomes the last one: with 8 speeds, a saved 9 becomes 7.
  controller->timewarpPhase = loadedData.timeWarpPhase < phases ? loadedData.timeWarpPhase : phases - 1;
  controller->startedTimewarpTime = loadedData.startedTimewapTime;
  Ref::timeWarping = controller->timewarpPhase != 0;
  if (loadedData.camDistance > 0) controller->cameraDistanceGame = loadedData.camDistance;
  Vessel* mainVessel = nullptr;
  for (size_t i = 0; i < loadedData.vessels.size(); ++i) {
    Vessel* v = LoadVessel(loadedData.vessels[i]);
    // Compares the position in the save, not in controller->vessels, because vessels that fail to
    // load leave no entry there.
    if (static_cast<int>(i) == loadedData.mainVesselId) mainVessel = v;
  }
  if (!mainVessel) engine::LogError("The controlled vessel of the save could not be built");
  Ref::mainVessel = mainVessel ? engine::Handle<Vessel>(mainVessel) : engine::Handle<Vessel>();
  // The map as saved: followed body, centre and zoom, then shown or hidden as it was (toggled once
  // so it is refreshed, and again when that left it the other way).
  Planet* followed = FindBody(loadedData.mapFollowingAdress);
  // A body that is no longer known falls back to the controlled vessel's.
  if (!followed) followed = body;
  if (controller->map.restore && Finite(loadedData.mapPosition) && loadedData.mapPosition.z > 0)
    controller->map.restore(followed, loadedData.mapPosition);
  else if (controller->map.follow)
    controller->map.follow(followed, main.globalPosition);
  if (controller->map.toggle) {
    controller->map.toggle();
    if (Ref::mapView != loadedData.mapView) controller->map.toggle();
  } else {
    Ref::mapView = loadedData.mapView;
  }
  if (mainVessel) mainVessel->SetThrottle(mainVessel->throttle);
  if (controller->map.redrawOrbits) controller->map.redrawOrbits();
  if (controller->display.repositionFuelIcons) controller->display.repositionFuelIcons();
  // Computed from the save's global position, not from the vessel, so both values are set even
  // when the controlled vessel could not be built.
  Ref::mainVesselHeight = std::hypot(main.globalPosition.x, main.globalPosition.y) - body->Radius();
  // Converts radians to degrees, counted from the positive x axis: a vessel straight above the
  // body's centre gets 90.
  Ref::mainVesselAngleToPlanet = static_cast<float>(std::atan2(main.globalPosition.y, main.globalPosition.x) * 57.29578);
  if (controller->display.snapCameraAngle) controller->display.snapCameraAngle();
  return true;
}

// Loads the other vessels around a launch at pad. The save is taken by value because states are
// rewritten and vessels moved out of it. Nothing is cleared here, and Ref::mainVessel is not set.
bool GameSaver::LoadForLaunch(Quicksave loadedData, Double3 pad) {
  Controller* controller = Controller::Main();
  Planet* start = controller ? FindBody(controller->startAdress) : nullptr;
  if (!start) {
    engine::LogError("The world cannot be loaded around the pad: the start body is not loaded");
    return false;
  }
  std::vector<VesselSave> kept;
  for (VesselSave& v : loadedData.vessels) {
    // Positions are relative to each vessel's own body, so the distances to the pad below mean
    // something only on the start body.
    const bool onStart = v.adress == start->Name();
    const double dx = v.globalPosition.x - pad.x, dy = v.globalPosition.y - pad.y;
    if (onStart && std::fabs(dx) < 10 && std::fabs(dy) < 40) continue;  // it stood on the pad
    using S = Vessel::State;
    // Vessels that stay loaded are those saved as RealTime on the start body within 1000 of the
    // pad. The other loaded states change to their unloaded forms, and states that are already
    // unloaded pass through the default.
    switch (static_cast<S>(v.state)) {
      case S::Stationary: v.state = static_cast<int>(S::StationaryUnloaded); break;
      case S::OnRails: v.state = static_cast<int>(S::OnRailsUnloaded); break;
      case S::RealTime:
        if (onStart && std::hypot(dx, dy) <= 1000) break;
        // Speed is judged per axis: (0, 7) goes on rails, while (0.4, 0.9) becomes stationary.
        v.state = static_cast<int>(std::fabs(v.globalVelocity.x) > 1 || std::fabs(v.globalVelocity.y) > 1 ? S::OnRailsUnloaded
                                                                                                       : S::StationaryUnloaded);
        break;
      default: break;
    }
    kept.push_back(std::move(v));
  }
  // The origin, velocity offset and time are set before the loop, since LoadVessel reads all
  // three.
  controller->SwitchLocation(start, pad, false, 0);
  Ref::velocityOffset = {};
  controller->globalTime = loadedData.globalTime;
  // A launch starts at normal speed, so the save's warp phase is not used.
  controller->timewarpPhase = 0;
  Ref::timeWarping = false;
  // The result is ignored: a vessel that cannot be built is skipped, and the launch goes on.
  for (const VesselSave& v : kept) LoadVessel(v);
  if (controller->map.follow) controller->map.follow(start, {0, pad.y, pad.y / 10});
  return true;
}

}  // namespace apsis
