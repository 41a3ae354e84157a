#include "world/flight_saves.hpp"

#include <memory>

#include "core/ref.hpp"
#include "engine/component.hpp"
#include "engine/node.hpp"
#include "flight/controller.hpp"
#include "world/game_saver.hpp"
#include "world/save_writer.hpp"
#include "world/world.hpp"

namespace apsis {

namespace {

// On the flight controller's object: the scene is not left (its objects go at the switch) before
// the autosave handed to the worker is on the disk, so the next scene reads the world as it was left.
class WaitForWorldWrites : public engine::Behaviour {
 public:
  void OnDestroy() override { SaveWriter::Main().Wait(); }
};

// Reads the world's save; marks the world so it is never written over when its file is stuck.
std::optional<GameSaver::Quicksave> ReadWorld(World& world, const std::shared_ptr<bool>& keepOff) {
  World::Read read = World::Read::Missing;
  std::optional<GameSaver::Quicksave> save = world.LoadPersistant(&read);
  *keepOff = read == World::Read::Stuck;
  return save;
}

}  // namespace

bool WorldHasMainVessel() {
  SaveWriter::Main().Wait();
  const ObjectFile file = Saving::WorldLocation("main").ToFile(Saving::kPersistantName, false);
  if (!file.Exists()) return false;
  std::optional<GameSaver::Quicksave> save = World::ReadSaveFile(file, nullptr);
  return save && save->mainVesselId != -1;
}

void InstallSaveHooks(Controller& controller) {
  auto keepOff = std::make_shared<bool>(false);
  controller.saves.loadPersistant = [keepOff] {
    World world = World::GetWorldByName();
    std::optional<GameSaver::Quicksave> save = ReadWorld(world, keepOff);
    if (!save) return false;
    std::string why;
    if (GameSaver::LoadGame(*save, &why)) return true;
    // A readable save this scene cannot place is still the player's world: kept, not written over.
    *keepOff = !world.SetAside(why);
    return false;
  };
  controller.saves.loadForLaunch = [keepOff](Double3 pad) {
    World world = World::GetWorldByName();
    std::optional<GameSaver::Quicksave> save = ReadWorld(world, keepOff);
    if (!save) return false;
    save->velocityOffset = {};
    return GameSaver::LoadForLaunch(std::move(*save), pad);
  };
  controller.saves.updatePersistant = [keepOff] {
    if (*keepOff) return;
    World::GetWorldByName().UpdatePersistantInBackground();
  };
  controller.node()->AddComponent<WaitForWorldWrites>();
}

}  // namespace apsis
