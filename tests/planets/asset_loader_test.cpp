/*
 * Runs AssetLoader against temporary data and user folders and checks which bodies, height maps,
 * parts and textures come out and what is logged on the way. A test writes files first, then calls
 * LoadAssets, then compares the keys, the values and the captured errors. The recurring rule is
 * that a player folder holding a usable start body replaces the built-in system, while one without
 * it is topped up from the built-ins. Bad files must cost only themselves: they are reported by
 * name and the rest still load.
 */
#include "planets/asset_loader.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>

#include "planet_test_support.hpp"

namespace apsis {
namespace {

namespace fs = std::filesystem;
using testing::BodyText;
using ::testing::UnorderedElementsAre;

// Gives each test a built-in system of three bodies, Sun, Home and Moon, each orbiting the one
// before it. The player folder does not exist yet, so a test that writes nothing there sees a
// first start.
class Loader : public testing::PlanetFolders {
 protected:
  void SetUp() override {
    PlanetFolders::SetUp();
    // Must be set before loading, because this name decides whether the player folder can stand
    // alone. The base fixture puts the former value back in TearDown.
    AssetLoader::startBodyName = "Home";
    Write(BuiltIn("Sun"), BodyText("Sun", 1e6, 100));
    Write(BuiltIn("Home"), BodyText("Home", 1000, 10, "Sun", 1e8));
    Write(BuiltIn("Moon"), BodyText("Moon", 100, 1, "Home", 1e5));
    // Three points make a usable height map, while the single point in Broken is too few and has
    // to be refused with a log line.
    Write(root / "data" / "Height Maps" / "Bump.txt", "{\"points\": [0, 1, 0]}");
    Write(root / "data" / "Height Maps" / "Broken.txt", "{\"points\": [0]}");
  }
  // Matches a substring of any captured error, so a test can pin just the part of a message it
  // cares about.
  bool Logged(const std::string& part) const {
    return std::any_of(errors.begin(), errors.end(), [&](const std::string& e) { return e.find(part) != std::string::npos; });
  }
};

TEST_F(Loader, FirstStartLoadsBuiltInsThenExportsThem) {
  AssetLoader loader;
  loader.LoadAssets();
  EXPECT_THAT(Keys(loader), UnorderedElementsAre("Sun", "Home", "Moon"));
  EXPECT_TRUE(loader.heightmaps.contains("Bump"));
  EXPECT_FALSE(loader.heightmaps.contains("Broken"));
  EXPECT_TRUE(Logged("Broken"));

  // Exporting is a separate static step that works from the data folder, not from the loader
  // above. The exported text must equal the built-in text exactly.
  AssetLoader::ExportPlanets();
  EXPECT_EQ(engine::files::ReadText(Player("Home")), engine::files::ReadText(BuiltIn("Home")));
  // Later edits are never overwritten.
  Write(Player("Home"), BodyText("Home", 2000, 10, "Sun", 1e8));
  // The second export meets a Home file that already exists. Had it copied again, the radius below
  // would be the built-in 1000 instead of the edited 2000.
  AssetLoader::ExportPlanets();
  AssetLoader again;
  again.LoadAssets();
  EXPECT_EQ(again.planets.Find("Home")->Radius(), 2000);
}

// The player folder contains Home, the start body, so no built-ins are added: Moon is absent and
// Home has the player's radius 1500, not 1000.
TEST_F(Loader, PlayerFolderWithTheStartBodyIsUsedAlone) {
  Write(Player("Sun"), BodyText("Sun", 1e6, 100));
  Write(Player("Home"), BodyText("Home", 1500, 10, "Sun", 1e8));
  AssetLoader loader;
  loader.LoadAssets();
  EXPECT_THAT(Keys(loader), UnorderedElementsAre("Sun", "Home"));
  EXPECT_EQ(loader.planets.Find("Home")->Radius(), 1500);
}

// Player files are read before the built-ins are added. The player's Sun therefore keeps its
// radius of 5e5, the built-in Sun is reported as a clash, and the built-in Home is linked to the
// player's Sun.
TEST_F(Loader, WithoutTheStartBodyTheBuiltInsAreAdded) {
  Write(Player("Sun"), BodyText("Sun", 5e5, 100));  // takes the built-in name first
  Write(Player("Extra"), BodyText("Extra", 50, 1, "Sun", 3e8));
  AssetLoader loader;
  loader.LoadAssets();
  EXPECT_THAT(Keys(loader), UnorderedElementsAre("Sun", "Extra", "Home", "Moon"));
  EXPECT_EQ(loader.planets.Find("Sun")->Radius(), 5e5);
  EXPECT_TRUE(Logged("加载 Planet 文件时出错: Sun"));
  EXPECT_EQ(loader.planets.Find("Home")->parentBody, loader.planets.Find("Sun"));
}

TEST_F(Loader, BrokenPlayerFilesAreReportedAndSkipped) {
  const std::string good = BodyText("Home", 1500, 10, "Sun", 1e8);
  // Covers empty, cut off, binary, markerless, wrongly typed and very deeply nested input, as well
  // as values no body can have. Binary passes its length of 4 because its first byte is zero and
  // would otherwise end the string. The marker and the section name are separate literals, since a
  // hex escape would go on to swallow the B and A of BASE_DATA as digits.
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"Empty", ""},
      {"Truncated", good.substr(0, good.size() / 2)},
      {"Binary", std::string("\0\xff\xfe\x01", 4)},
      {"HalfMarker", "\xE2\x97"},
      {"OnlyMarker", "\xE2\x97\x8F"},
      {"NoBody", "\xE2\x97\x8F" "BASE_DATA" "\xE2\x97\x8F"},
      {"Array", "\xE2\x97\x8F" "BASE_DATA" "\xE2\x97\x8F[]"},
      {"Deep", "\xE2\x97\x8F" "BASE_DATA" "\xE2\x97\x8F" + std::string(100000, '[')},
      {"NoSize", "\xE2\x97\x8F" "BASE_DATA" "\xE2\x97\x8F{\"name\": \"NoSize\"}"},
      {"ZeroOrbit", BodyText("ZeroOrbit", 10, 1, "Sun", 0)},
      {"BadOrbit", BodyText("BadOrbit", 10, 1) + "\xE2\x97\x8F" "ORBIT_DATA" "\xE2\x97\x8F{"},
  };
  for (const auto& c : cases) Write(Player(c.name), c.text);
  // A valid Sun and Home keep the start body available, so the built-ins stay out and the key list
  // shows exactly which player files survived.
  Write(Player("Sun"), BodyText("Sun", 1e6, 100));
  Write(Player("Home"), good);
  AssetLoader loader;
  loader.LoadAssets();
  EXPECT_THAT(Keys(loader), UnorderedElementsAre("Sun", "Home"));
  for (const auto& c : cases) EXPECT_TRUE(Logged(std::string("加载 Planet 文件时出错: ") + c.name)) << c.name;
  // The scene that started the loader tells the player of each; unreadable files are only logged.
  std::vector<std::string> expected;
  // The list holds bare file names without extension or reason, one per broken file, in no
  // required order.
  for (const auto& c : cases) expected.push_back(c.name);
  EXPECT_THAT(loader.brokenPlanetFiles, ::testing::UnorderedElementsAreArray(expected));
}

// A bad value is dropped alone, not with its section. The number 1e39 exceeds the float maximum of
// about 3.4e38 and "high" is no number, so alpha stays 0 and startHeight stays -1, while height in
// the same ATMOSPHERE_DATA is read as 3000. These notes go to the info log, not to the errors.
TEST_F(Loader, AValueThatDoesNotFitKeepsItsDefaultWithALineNamingFileAndPlace) {
  Write(Player("Sun"), BodyText("Sun", 1e6, 100));
  Write(Player("Home"), BodyText("Home", 1500, 10, "Sun", 1e8) + "\xE2\x97\x8F" "ATMOSPHERE_DATA" "\xE2\x97\x8F" +
                            R"({"CLOUDS": {"alpha": 1e39, "startHeight": "high"}, "PHYSICS": {"height": 3000}})");
  AssetLoader loader;
  loader.LoadAssets();
  const Planet* home = loader.planets.Find("Home");
  ASSERT_NE(home, nullptr) << "the body still loads";
  EXPECT_EQ(home->data.ATMOSPHERE_DATA.CLOUDS.alpha, 0);
  EXPECT_EQ(home->data.ATMOSPHERE_DATA.CLOUDS.startHeight, -1);
  EXPECT_EQ(home->data.ATMOSPHERE_DATA.PHYSICS.height, 3000);
  EXPECT_THAT(infos, ::testing::IsSupersetOf({"Planet Home: ATMOSPHERE_DATA.CLOUDS.alpha: is out of range",
                                              "Planet Home: ATMOSPHERE_DATA.CLOUDS.startHeight: is not a number"}));
}

TEST_F(Loader, SpecialAndOversizedFilesAreReportedWithoutWaitingOrFillingMemory) {
  Write(Player("Sun"), BodyText("Sun", 1e6, 100));
  Write(Player("Home"), BodyText("Home", 1500, 10, "Sun", 1e8));
  // Opening a FIFO for reading normally blocks until a writer appears, so the loader has to look
  // at the file type before it opens the file.
  ASSERT_EQ(::mkfifo(Player("Pipe").c_str(), 0644), 0);
  // Reading this device never reaches an end, and its reported size would give no warning, so the
  // type check must follow the link to its target.
  fs::create_symlink("/dev/zero", Player("Zero"));
  // The padding alone is as long as the limit, so with the body text in front the file is over it,
  // however short that text is. Spaces keep the content otherwise valid, which leaves size as the
  // only reason to refuse it.
  Write(Player("Huge"), BodyText("Huge", 10, 1) + std::string(kMaxPlanetFileBytes, ' '));
  AssetLoader loader;
  loader.LoadAssets();
  EXPECT_THAT(Keys(loader), UnorderedElementsAre("Sun", "Home"));
  EXPECT_TRUE(Logged("加载 Planet 文件时出错: Pipe (Pipe.txt: not a regular file)"));
  EXPECT_TRUE(Logged("加载 Planet 文件时出错: Zero (Zero.txt: not a regular file)"));
  EXPECT_TRUE(Logged("加载 Planet 文件时出错: Huge (Huge.txt: larger than 1 MiB)"));
}

// Only names that end in .txt count as planet files. Both "Home.txt~" and "Home.txt.orig" are
// passed over silently: they neither claim the body Home nor produce an error.
TEST_F(Loader, AnEditorsBackupNeverShadowsTheEditedFile) {
  Write(Player("Sun"), BodyText("Sun", 1e6, 100));
  Write(Player("Home"), BodyText("Home", 1000, 10, "Sun", 1e8));
  fs::rename(Player("Home"), PlayerFolder() / "Home.txt~");  // the older text, kept by the editor
  Write(Player("Home"), BodyText("Home", 2500, 10, "Sun", 1e8));
  Write(PlayerFolder() / "Home.txt.orig", BodyText("Home", 1, 1));
  AssetLoader loader;
  loader.LoadAssets();
  EXPECT_THAT(Keys(loader), UnorderedElementsAre("Sun", "Home"));
  EXPECT_EQ(loader.planets.Find("Home")->Radius(), 2500);
  EXPECT_FALSE(Logged("加载 Planet 文件时出错"));
}

TEST_F(Loader, TwoFilesClaimingOneBodyAreReported) {
  // The copy is read first (older, or first by name): the file named after the body still keeps it.
  Write(Player("Sun"), BodyText("Sun", 1e6, 100));
  // The file name and the body name differ on purpose. Radius 3000 marks this copy, so the 1000
  // expected below shows that Home.txt won.
  Write(Player("Home copy"), BodyText("Home", 3000, 10, "Sun", 2e8));
  Write(Player("Home"), BodyText("Home", 1000, 10, "Sun", 1e8));
  Write(Player("Sun again"), BodyText("Sun", 1e6, 100));
  AssetLoader loader;
  loader.LoadAssets();
  EXPECT_THAT(Keys(loader), UnorderedElementsAre("Sun", "Home"));
  ASSERT_NE(loader.planets.Find("Home"), nullptr);
  EXPECT_EQ(loader.planets.Find("Home")->Radius(), 1000);
  // The wording depends on who came first: a copy that gives way to the proper file is told that
  // Home.txt "defines" the body, while a later duplicate is told that Sun.txt "already defines"
  // it.
  EXPECT_TRUE(Logged("加载 Planet 文件时出错: Home copy (it defines the body \"Home\", which Home.txt defines)"));
  EXPECT_TRUE(Logged("加载 Planet 文件时出错: Sun again (it defines the body \"Sun\", which Sun.txt already defines)"));
  EXPECT_THAT(loader.brokenPlanetFiles, UnorderedElementsAre("Home copy", "Sun again"));
}

// Each input number is finite by itself, but a value computed from it is not. Giant gives 1 *
// (1e200)^2 = 1e400 and Far needs (1e300)^3 = 1e900, both beyond the double limit of about
// 1.8e308. Spiky starts from 3e38, which still fits a float, and multiplies it by 10, which does
// not. Pebble has sound values of its own, so it stays although its parent is refused.
TEST_F(Loader, BodiesWhoseDerivedValuesAreNotFiniteAreRefused) {
  Write(Player("Sun"), BodyText("Sun", 1e6, 100));
  Write(Player("Home"), BodyText("Home", 1000, 10, "Sun", 1e8));
  Write(Player("Giant"), BodyText("Giant", 1e200, 1, "Sun", 1e9));       // mu = 1e400
  Write(Player("Pebble"), BodyText("Pebble", 10, 1, "Giant", 1e5));      // its parent goes
  Write(Player("Far"), BodyText("Far", 10, 1, "Sun", 1e300));            // orbitHeight^3 overflows
  Write(Player("Spiky"), BodyText("Spiky", 10, 1) + "\xE2\x97\x8F" "TERRAIN_DATA" "\xE2\x97\x8F"
                              "{\"terrainFromula\": [\"OUTPUT = Add(3e38)\", \"OUTPUT = Multiply(10)\"]}");
  AssetLoader loader;
  loader.LoadAssets();
  EXPECT_THAT(Keys(loader), UnorderedElementsAre("Sun", "Home", "Pebble"));
  EXPECT_TRUE(Logged("加载 Planet 文件时出错: Giant (BASE_DATA: gravity x radius^2 (the gravitational parameter) is not finite (inf))"));
  EXPECT_TRUE(Logged("加载 Planet 文件时出错: Far (ORBIT_DATA: the orbit around Sun gives a period that is not finite (inf))"));
  EXPECT_TRUE(Logged("加载 Planet 文件时出错: Spiky (TERRAIN_DATA: terrainFromula gives a height that is not finite (inf"));
  EXPECT_THAT(loader.brokenPlanetFiles, UnorderedElementsAre("Far", "Giant", "Spiky"));
  for (const Planet* p : loader.planets) {
    const Double3 at = p->GetSolarSystemPosition(1e6);
    EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y)) << p->Name();
    // An infinite SOI is allowed, as a body without a parent has one, so this rules out only NaN.
    // The mean motion must be finite because positions are computed from it.
    EXPECT_TRUE(std::isfinite(p->meanMotion) && !std::isnan(p->SOI)) << p->Name();
  }
}

// The export writes only into a folder it made itself: a link planted where that folder belongs
// (dangling or not) is left alone, and nothing is written where it points.
TEST_F(Loader, ExportNeverWritesThroughAPlantedLink) {
  const fs::path elsewhere = root / "elsewhere";
  // Only the parent is created, so the link itself can take the place where the export folder
  // belongs.
  fs::create_directories(PlayerFolder().parent_path());
  fs::create_symlink(elsewhere, PlayerFolder());
  AssetLoader::ExportPlanets();
  // The target does not exist yet, so the link dangles. Following it would have created this
  // directory.
  EXPECT_FALSE(fs::exists(elsewhere));
  fs::create_directories(elsewhere);
  AssetLoader::ExportPlanets();
  // Now the link leads to a real, empty directory, where an ordinary existence check would
  // succeed. The export must still write nothing.
  EXPECT_TRUE(fs::is_empty(elsewhere));
}

// A Home file that cannot be parsed counts as no Home at all. The built-ins are added, and Home
// comes from them with radius 1000.
TEST_F(Loader, BrokenStartBodyFallsBackToTheBuiltInSystem) {
  Write(Player("Home"), "\xE2\x97\x8F" "BASE_DATA" "\xE2\x97\x8F{\"radius\": ");
  AssetLoader loader;
  loader.LoadAssets();
  EXPECT_THAT(Keys(loader), UnorderedElementsAre("Sun", "Home", "Moon"));
  EXPECT_EQ(loader.planets.Find("Home")->Radius(), 1000);
}

TEST_F(Loader, InitializeLoadsOnceUnlessAskedToReload) {
  // Passing false returns the loader that is already set up, if there is one; true reads the
  // folders again. The Late file, written after the first load, shows the difference.
  AssetLoader& first = AssetLoader::Initialize(false);
  EXPECT_EQ(AssetLoader::main, &first);
  // The static lookups go through AssetLoader::main, so they return the very same Planet object,
  // and null for an unknown name.
  EXPECT_EQ(CasterUtility::Planet("Home"), first.planets.Find("Home"));
  EXPECT_EQ(CasterUtility::Planet("Nope"), nullptr);
  EXPECT_NE(CasterUtility::ToHeightmap("Bump"), nullptr);
  Write(BuiltIn("Late"), BodyText("Late", 10, 1, "Sun", 5e8));
  EXPECT_EQ(AssetLoader::Initialize(false).planets.Find("Late"), nullptr);
  EXPECT_NE(AssetLoader::Initialize(true).planets.Find("Late"), nullptr);
}

TEST_F(Loader, PartsAreFoundByNameAndFormerNames) {
  // Tank claims two disputed former names: Engine, which is the current name of another part, and
  // Shared, which Engine.json claims as well.
  Write(root / "data" / "Parts" / "Tank.json", "{\"oldName\": [\"Old Tank\", \"Engine\", \"Shared\"]}");
  Write(root / "data" / "Parts" / "Engine.json", "{\"oldName\": [\"Shared\"]}");
  Write(root / "data" / "Parts" / "Broken.json", "{");
  AssetLoader loader;
  loader.LoadAssets();
  // The part lookup reads AssetLoader::main, so this local loader is put there for the test. The
  // old pointer has to be restored before the function ends, or main would point at a destroyed
  // object.
  AssetLoader* saved = AssetLoader::main;
  AssetLoader::main = &loader;
  EXPECT_EQ(CasterUtility::PartData("Old Tank"), CasterUtility::PartData("Tank"));
  EXPECT_NE(CasterUtility::PartData("Engine"), CasterUtility::PartData("Tank"));  // a current name wins
  EXPECT_NE(CasterUtility::PartData("Shared"), nullptr);                          // first claim kept
  EXPECT_EQ(CasterUtility::PartData("Missing"), nullptr);
  AssetLoader::main = saved;
  EXPECT_TRUE(Logged("Could not get part by name: Missing"));
  EXPECT_TRUE(Logged("Broken.json"));
}

// Keys are paths below the texture folder without the extension, such as "Sub/Soil". The player's
// Rock replaces the built-in one under the same key and notes.txt is ignored, which leaves two
// entries. The files hold plain text, so an entry is made without decoding the image.
TEST_F(Loader, PlayerTexturesJoinTheBuiltInOnes) {
  Write(root / "data" / "Textures" / "Rock.png", "png");
  Write(root / "data" / "Textures" / "Sub" / "Soil.png", "png");
  Write(root / "user" / "Resources" / "Textures" / "Rock.png", "mine");
  Write(root / "user" / "Resources" / "Textures" / "notes.txt", "text");
  AssetLoader loader;
  loader.LoadAssets();
  EXPECT_EQ(loader.textures.size(), 2u);
  EXPECT_EQ(loader.textures.at("Rock").file, root / "user" / "Resources" / "Textures" / "Rock.png");
  EXPECT_EQ(loader.ToTexture("Nope"), nullptr);
  EXPECT_TRUE(loader.textures.contains("Sub/Soil"));
}

TEST_F(Loader, PlayerTexturesThatAreNoImagesOrClaimOneNameAreReported) {
  const fs::path mine = root / "user" / "Resources" / "Textures";
  // Rock.png and Rock.jpg both reduce to the key Rock, so one of them must give way and be named
  // in the log. The backup ending in "~" has no image extension and is no rival.
  Write(mine / "Rock.png", "mine");
  Write(mine / "Rock.png~", "an editor's backup");
  Write(mine / "Rock.jpg", "newer");
  fs::create_directories(mine);
  ASSERT_EQ(::mkfifo((mine / "Pipe.png").c_str(), 0644), 0);
  AssetLoader loader;
  loader.LoadAssets();
  EXPECT_EQ(loader.textures.at("Rock").file, mine / "Rock.jpg");
  EXPECT_TRUE(Logged("Two texture files are named Rock: Rock.jpg is used, Rock.png is not"));
  EXPECT_EQ(loader.ToTexture("Pipe"), nullptr);  // refused at once, never waited on
  EXPECT_TRUE(Logged("Pipe.png: not a regular file"));
}

}  // namespace
}  // namespace apsis
