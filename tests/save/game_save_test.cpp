// Game saves made from a flight scene of the shipped parts and loaded back: what a round trip keeps,
// what damaged saves do to the scene, and the world's persistent save and quicksaves on disk.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>

#include "game_save_fixture.hpp"
#include "engine/files.hpp"
#include "flight/modules/engine_module.hpp"
#include "flight/modules/resource_module.hpp"
#include "flight/parts_manager.hpp"
#include "world/flight_saves.hpp"
#include "world/game_saver.hpp"
#include "world/world.hpp"
#include "support/temp_folder.hpp"

namespace apsis::test {
namespace {

namespace fs = std::filesystem;

// Goes through text, then through the scene, and compares at both stages. The first shows that
// reading and writing agree, the second that loading and saving again lose nothing.
TEST_F(GameSave, RoundTripKeepsVesselsPartsJointsValuesAndStates) {
  const GameSaver::Quicksave made = ThreeVessels();
  const std::string text = GameSaver::ToText(made);
  std::string error;
  std::optional<GameSaver::Quicksave> read = GameSaver::FromText(text, "test", &error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(GameSaver::ToText(*read), text) << "what is read writes back identically";

  ASSERT_TRUE(GameSaver::LoadGame(*read, &error)) << error;
  ASSERT_EQ(VesselCount(), 3u);
  // Vessels load in the order of the save, so mainVesselId 0 must name the first one in the scene.
  EXPECT_EQ(Ref::mainVessel.get(), controller->vessels[0]);
  EXPECT_EQ(controller->vessels[1]->state, Vessel::State::OnRails);
  EXPECT_EQ(controller->vessels[2]->state, Vessel::State::StationaryUnloaded);
  EXPECT_EQ(controller->vessels[0]->partsManager->parts.size(), made.vessels[0].parts.size());

  const GameSaver::Quicksave again = GameSaver::Quicksave::CreateQuicksave("Test");
  EXPECT_EQ(again.mainVesselId, 0);
  // Contents leaves out where the vessels are, because the scene works that out again. The
  // position is therefore checked on its own below, within a tolerance.
  EXPECT_EQ(Contents(again), Contents(made)) << "parts, module values, joints, milestones and RCS kept";
  EXPECT_NEAR(again.vessels[1].globalPosition.y, 150000, 1e-6);
  EXPECT_EQ(again.vessels[2].adress, "Moon");
  bool sawFloat = false, sawTrue = false;
  for (const auto& p : again.vessels[0].parts)
    for (const auto& m : p.moduleSaves)
      for (const auto& value : m.valuesList) {
        // Module values are stored as text. 0.1f + 1.0f / 3.0f has no short decimal form, so
        // rounding on the way would change the encoded value and it would not be found here.
        sawFloat |= value == Module::EncodeFloat(0.1f + 1.0f / 3.0f);
        sawTrue |= value == "True";
      }
  EXPECT_TRUE(sawFloat && sawTrue);
}

// Under a locale with a decimal comma, C number functions write 1.5 as "1,5" and stop reading
// "1.5" at the point. The save text is made before the switch, then read and written under it, and
// must not change.
TEST_F(GameSave, TextIsTheSameUnderACommaLocale) {
  const std::string text = GameSaver::ToText(ThreeVessels());
  // A German locale of our own when the system has none installed.
  const fs::path locales = folder.path() / "locales";
  fs::create_directories(locales);
  const std::string make = "localedef -i de_DE -f UTF-8 '" + (locales / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
  // LOCPATH tells setlocale where to look for the locale just built. If localedef fails, an
  // installed German locale can still be found.
  if (std::system(make.c_str()) == 0) setenv("LOCPATH", locales.c_str(), 1);
  // Copied into a string because a later setlocale call may overwrite the text it points to.
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  const bool german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  unsetenv("LOCPATH");
  if (!german) GTEST_SKIP() << "no German locale can be made";
  // Formatting 1.5 proves that the comma is really in use; without it the test could pass under an
  // unchanged locale.
  char decimal[16];
  std::snprintf(decimal, sizeof decimal, "%.1f", 1.5);
  std::optional<GameSaver::Quicksave> read = GameSaver::FromText(text, "test", nullptr);
  const std::string again = read ? GameSaver::ToText(*read) : "";
  // Put back before the first ASSERT, which would leave the test at once and let the comma locale
  // reach the tests that follow.
  std::setlocale(LC_NUMERIC, before.c_str());
  ASSERT_STREQ(decimal, "1,5") << "the comma locale is in force";
  EXPECT_EQ(again, text);
}

TEST_F(GameSave, DamagedSavesNeverCrashAndLeaveTheSceneAsItWas) {
  // One way of damaging a good save, and what must come of it: damage to the main vessel's place
  // or to the save's structure refuses it, while damage elsewhere costs at most the record
  // concerned.
  struct Case {
    const char* what;
    std::function<void(engine::Json&)> damage;
    bool loads;
    int mainPartsOf;  // record whose vessel must be the main one after loading; -1 refused
  };
  const Case cases[] = {
      {"unknown parts in vessel 0, main 2",
       [](engine::Json& j) {
         // mainVesselId counts the records in the save, so it must still pick the lander, whatever
         // becomes of the first vessel when none of its parts is known.
         j["mainVesselId"] = 2;
         for (auto& p : j["vessels"][0]["parts"]) p["partName"] = "No Such Part";
       },
       true, 2},
      {"main id 7 of 3", [](engine::Json& j) { j["mainVesselId"] = 7; }, false, -1},
      {"unknown body of the main vessel", [](engine::Json& j) { j["vessels"][0]["adress"] = "Nowhere"; }, false, -1},
      {"unknown body of another vessel", [](engine::Json& j) { j["vessels"][1]["adress"] = "Nowhere"; }, true, 0},
      {"unknown body followed by the map", [](engine::Json& j) { j["mapFollowingAdress"] = "Nowhere"; }, true, 0},
      {"joints out of range and on missing surfaces",
       [](engine::Json& j) {
         // A part id past the end, a surface index past the end and a negative id; the save must
         // load in spite of all three.
         auto& joints = j["vessels"][0]["joints"];
         joints[0]["toPartId"] = 999;
         joints[1]["fromSurfaceIndex"] = 77;
         joints[2]["fromPartId"] = -5;
       },
       true, 0},
      {"null where a number belongs in vessel 1 (NaN written by older code)",
       [](engine::Json& j) { j["vessels"][1]["globalPosition"]["x"] = nullptr; }, true, 0},
      {"null in the main vessel", [](engine::Json& j) { j["vessels"][0]["rotation"] = nullptr; }, false, -1},
      {"vessels not a list", [](engine::Json& j) { j["vessels"] = 3; }, false, -1},
  };
  const GameSaver::Quicksave good = ThreeVessels();
  // Each case damages its own copy of this tree, so no damage carries over into the next.
  const engine::Json base = engine::WriteJsonValue(good);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The scene before: the three vessels of the good save.
    ASSERT_TRUE(GameSaver::LoadGame(good));
    const std::string sceneBefore = Contents(GameSaver::Quicksave::CreateQuicksave(""));
    engine::Json damaged = base;
    c.damage(damaged);
    std::optional<GameSaver::Quicksave> read = GameSaver::FromText(engine::DumpJson(damaged, true), "test", nullptr);
    // A save may be refused while its text is read or when it is put into the scene, and either
    // counts as not loaded.
    const bool loaded = read && GameSaver::LoadGame(*read);
    EXPECT_EQ(loaded, c.loads);
    if (!loaded) {
      // Holds for a refusal at the later stage too, so LoadGame must find the fault before it
      // clears the scene.
      EXPECT_EQ(Contents(GameSaver::Quicksave::CreateQuicksave("")), sceneBefore) << "the scene is untouched";
      continue;
    }
    ASSERT_TRUE(Ref::mainVessel);
    // The main vessel is recognised by its first part, compared with the record in the undamaged
    // save, because its index in the scene may have moved.
    EXPECT_EQ(Ref::mainVessel->partsManager->parts.front()->partData->name,
              good.vessels[static_cast<size_t>(c.mainPartsOf)].parts.front().partName);
  }
}

// JSON has no NaN or infinity, and a null in their place would be refused on reading, as the
// damaged main vessel above shows. The writer must therefore put a real number there.
TEST_F(GameSave, NonFiniteNumbersAreNeverWritten) {
  GameSaver::Quicksave q = ThreeVessels();
  q.camDistance = std::numeric_limits<float>::quiet_NaN();
  q.vessels[0].rotation = std::numeric_limits<float>::infinity();
  const std::string text = GameSaver::ToText(q);
  EXPECT_EQ(text.find("null"), std::string::npos);
  EXPECT_TRUE(GameSaver::FromText(text, "test", nullptr)) << "a strict reader takes what was written";
  // A vessel whose place is lost is left out of the scene's save, the main vessel still named.
  Vessel* lost = controller->vessels[0];
  Ref::mainVessel = engine::Handle<Vessel>(controller->vessels[1]);
  lost->state = Vessel::State::StationaryUnloaded;
  // The NaN place makes the first vessel unsaveable. The second is the main one, and with the
  // first left out its index in the save is 0, not its 1 in the scene.
  lost->stationaryData.posToPlane = {std::numeric_limits<double>::quiet_NaN(), 0, 0};
  const GameSaver::Quicksave made = GameSaver::Quicksave::CreateQuicksave("");
  EXPECT_EQ(made.vessels.size(), 2u);
  EXPECT_EQ(made.mainVesselId, 0);
}

TEST_F(GameSave, QuicksaveNames) {
  World world = World::GetWorldByName();
  const GameSaver::Quicksave q = GameSaver::Quicksave::CreateQuicksave("");
  EXPECT_EQ(world.CreateQuicksave("a", q), "a");
  EXPECT_EQ(world.CreateQuicksave("a", q), "a 1");
  ASSERT_TRUE(world.DeleteQuickSave("a 1"));
  // "a 1" is free again after the delete and is now taken by a file that is no real save. Its name
  // still counts as used, so the next copy becomes "a 2".
  engine::files::WriteTextAtomic(world.GetQuicksavePath("a 1").path, "{}");
  EXPECT_EQ(world.CreateQuicksave("a", q), "a 2");
  EXPECT_EQ(world.CreateQuicksave("a/b:c", q), "abc");
  EXPECT_EQ(world.CreateQuicksave("", q), World::kUnnamed);
  // 300 bytes of three-byte characters are cut at a character boundary.
  std::string longName;
  while (longName.size() < 300) longName += "名";
  // The name is 100 characters of three bytes each. A cut inside a character would leave a length
  // that is not a multiple of 3 and a text that is not valid UTF-8.
  std::optional<std::string> cut = world.CreateQuicksave(longName, q);
  ASSERT_TRUE(cut);
  EXPECT_LE(cut->size(), World::kMaxNameBytes);
  EXPECT_EQ(cut->size() % 3, 0u);
  EXPECT_EQ(*cut, longName.substr(0, cut->size()));

  // Every numbered name taken: refused, the old file's bytes unchanged.
  for (int i = 1; i <= 999; ++i) engine::files::WriteTextAtomic(world.GetQuicksavePath("full " + std::to_string(i)).path, "{}");
  engine::files::WriteTextAtomic(world.GetQuicksavePath("full").path, "old bytes");
  std::string message;
  // "full" and its numbers 1 to 999 are all taken, so the call must give up with a message instead
  // of replacing a file.
  EXPECT_FALSE(world.CreateQuicksave("full", q, &message));
  EXPECT_FALSE(message.empty());
  EXPECT_EQ(engine::files::ReadText(world.GetQuicksavePath("full").path), "old bytes");

  EXPECT_EQ(world.GetQuicksavesList().front(), "a");
}

TEST_F(GameSave, AnUnreadableWorldIsKeptAndNeverOverwritten) {
  World world = World::GetWorldByName();
  const fs::path folder = fs::path(world.persistantPath.path).parent_path();
  // A text that breaks off in the middle, as an incomplete write would leave it.
  engine::files::WriteTextAtomic(world.persistantPath.path, "{\"vessels\": [tr");
  InstallSaveHooks(*controller);
  EXPECT_FALSE(controller->saves.loadPersistant()) << "no world to resume";
  // Kept aside under a name that says so, and the player told.
  std::string kept;
  for (const fs::path& f : engine::files::ListFiles(folder))
    if (f.filename().string().starts_with("Persistant (unreadable")) kept = f.string();
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(engine::files::ReadText(kept), "{\"vessels\": [tr");
  // The text looked for means "the world save cannot be read".
  EXPECT_NE(messages->messageText().find("世界存档无法读取"), std::string::npos);
  // The next autosave writes a readable world of its own.
  LaunchOne(Shipped("Sounding Rocket"));
  // Goes through the hook set by InstallSaveHooks. It must write to the usual path, where the
  // world then loads, and leave the kept file's bytes as they were.
  controller->saves.updatePersistant();
  World::Read read = World::Read::Missing;
  EXPECT_TRUE(world.LoadPersistant(&read));
  EXPECT_EQ(read, World::Read::Loaded);
  EXPECT_EQ(engine::files::ReadText(kept), "{\"vessels\": [tr");
}

}  // namespace
}  // namespace apsis::test

namespace apsis::test {
namespace {

TEST_F(GameSave, LoadingAroundALaunchClearsThePadAndUnloadsWhatIsFar) {
  Vessel* rocket = LaunchOne(Shipped("Sounding Rocket"));
  Ref::mainVessel = engine::Handle<Vessel>(rocket);
  // One real vessel record serves all cases; each copy differs only in place, velocity and saved
  // state.
  const GameSaver::VesselSave record = GameSaver::Quicksave::CreateQuicksave("").vessels[0];
  const Double3 pad(365, home.home->Radius() + 25.5, 0);
  struct Case {
    const char* what;
    Double3 offset;  // from the pad
    Double3 velocity;
    Vessel::State saved;
    int kept;  // -1: removed; else the state it loads in
  };
  using S = Vessel::State;
  // Distance decides first: at 300 the vessel stays loaded in real time, at 1500 it is unloaded.
  // Speed then picks the unloaded state: (0.5, 0.5), about 0.7, counts as standing, while 2 goes
  // on rails.
  const Case cases[] = {
      {"standing on the pad", {3, 20, 0}, {}, S::RealTime, -1},
      {"near the pad", {300, 0, 0}, {}, S::RealTime, int(S::RealTime)},
      {"1500 away, slow", {1500, 0, 0}, {0.5, 0.5, 0}, S::RealTime, int(S::StationaryUnloaded)},
      {"1500 away, moving", {1500, 0, 0}, {2, 0, 0}, S::RealTime, int(S::OnRailsUnloaded)},
      {"stationary elsewhere", {5000, 0, 0}, {}, S::Stationary, int(S::StationaryUnloaded)},
  };
  GameSaver::Quicksave q;
  q.globalTime = 77;
  for (const Case& c : cases) {
    GameSaver::VesselSave v = record;
    v.globalPosition = pad + c.offset;
    v.globalVelocity = c.velocity;
    v.state = int(c.saved);
    q.vessels.push_back(v);
  }
  // Without a controlled vessel a save loads around (-400, radius), where nothing stands on the pad.
  ASSERT_TRUE(GameSaver::LoadGame(q));
  // An ordinary load keeps all five, so the vessel missing later was removed by LoadForLaunch and
  // not by a fault in its record.
  EXPECT_EQ(controller->vessels.size(), q.vessels.size());
  GameSaver::ClearScene();
  ASSERT_TRUE(GameSaver::LoadForLaunch(q, pad));
  EXPECT_EQ(controller->globalTime, 77);
  EXPECT_FALSE(Ref::timeWarping);
  std::vector<int> states;
  for (Vessel* v : controller->vessels) states.push_back(int(v->state));
  std::vector<int> expected;
  for (const Case& c : cases)
    if (c.kept >= 0) expected.push_back(c.kept);
  // Comparing whole lists checks the number and the order too: four of the five remain, in the
  // order of the save.
  EXPECT_EQ(states, expected);
}

}  // namespace
}  // namespace apsis::test
