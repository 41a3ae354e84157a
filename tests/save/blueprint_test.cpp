/*
 * Checks a design's text form and its files on disk, by round trips and by feeding both damaged
 * input. The BlueprintText tests work on strings alone, while those on the BlueprintFiles fixture
 * create, load, list and delete designs in the folder that Saving::BlueprintLocation names.
 * TwoParts supplies the design the file tests write, and ExpectSameDesign compares what comes
 * back. Where logged errors are counted, the LogCapture is made after the setup, so that the count
 * covers just the calls under test.
 */
#include "parts/blueprint.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/log_capture.hpp"
#include "save/saving_paths.hpp"
#include "support/temp_folder.hpp"

namespace apsis {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using BlueprintFiles = testing::UserDirTest;

// Each part sets what the other leaves out: the capsule has a skin but the default orientation,
// the tank a flip and a turn but the default skin. A round trip thus covers both default and
// changed values.
Blueprint TwoParts() {
  Blueprint b;
  b.cameraPosition = {12.5f, 7.25f, -20.f};
  PlacedPartSave capsule;
  capsule.partName = "Capsule";
  capsule.position = {10.f, 12.5f};
  capsule.skinId = 2;
  PlacedPartSave tank;
  tank.partName = "Fuel Tank";
  // 0.1f has no exact binary form and widens to the double 0.10000000149011612, so a writer that
  // went through double would not give the 0.1 expected in the text.
  tank.position = {0.1f, -3.5f};
  tank.orientation = Orientation(-1, 1, -90);
  b.parts = {capsule, tank};
  return b;
}

// Floats are compared exactly, because the text must give back the same bits. The size check is an
// ASSERT since the loop indexes both lists by a's size; it leaves this helper only, and the
// calling test runs on.
void ExpectSameDesign(const Blueprint& a, const Blueprint& b) {
  EXPECT_EQ(a.saveName, b.saveName);
  EXPECT_EQ(a.cameraPosition, b.cameraPosition);
  EXPECT_EQ(a.rotation, b.rotation);
  ASSERT_EQ(a.parts.size(), b.parts.size());
  for (size_t i = 0; i < a.parts.size(); ++i) {
    const PlacedPartSave &p = a.parts[i], &q = b.parts[i];
    EXPECT_EQ(p.partName, q.partName) << i;
    EXPECT_EQ(p.position, q.position) << i;
    EXPECT_EQ(p.orientation.x, q.orientation.x) << i;
    EXPECT_EQ(p.orientation.y, q.orientation.y) << i;
    EXPECT_EQ(p.orientation.z, q.orientation.z) << i;
    EXPECT_EQ(p.skinId, q.skinId) << i;
  }
}

TEST(BlueprintText, BothFormsReadBackTheSameDesign) {
  Blueprint design = TwoParts();
  std::string indented = design.ToText(true), line = design.ToText(false);
  EXPECT_EQ(line.find('\n'), std::string::npos);
  // Pins the four-space indent and the member order, with saveName directly before cameraPosition.
  EXPECT_THAT(indented, HasSubstr("\n    \"saveName\": \"\",\n    \"cameraPosition\""));
  EXPECT_THAT(line, HasSubstr("\"position\":{\"x\":0.1,\"y\":-3.5}"));
  // The tank is the last part, so its record must close the list, with rotation as the final
  // member. Its skinId is written although it is the default 0.
  EXPECT_THAT(line, HasSubstr("\"orientation\":{\"x\":-1,\"y\":1,\"z\":-90},\"skinId\":0}],\"rotation\":0}"));
  for (const std::string& text : {indented, line}) {
    std::optional<Blueprint> read = Blueprint::Parse(text);
    ASSERT_TRUE(read) << text;
    ExpectSameDesign(*read, design);
  }
}

TEST(BlueprintText, MissingMembersReadAsAFreshRecord) {
  // Unknown members are skipped at both levels. The first part has neither position nor
  // orientation, and the second has an orientation without z, so defaults are needed for whole
  // records and for single members.
  std::optional<Blueprint> read = Blueprint::Parse(
      R"({"parts": [{"partName": "Tank", "unknown": [1]}, {"orientation": {"x": 0, "y": -1}}], "extra": 1})");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->cameraPosition, Vector3(0, 0, 0));
  ASSERT_EQ(read->parts.size(), 2u);
  const PlacedPartSave& tank = read->parts[0];
  EXPECT_EQ(tank.partName, "Tank");
  EXPECT_EQ(tank.position, Vector2(0, 0));
  EXPECT_EQ(tank.skinId, 0);
  EXPECT_EQ((std::vector<int>{tank.orientation.x, tank.orientation.y, tank.orientation.z}),
            (std::vector<int>{1, 1, 0}));
  const Orientation& o = read->parts[1].orientation;
  EXPECT_EQ((std::vector<int>{o.x, o.y, o.z}), (std::vector<int>{1, -1, 0})) << "a zero flip reads as 1";
  EXPECT_TRUE(Blueprint::Parse("{}"));
}

TEST(BlueprintText, TextThatIsNotABlueprintIsRefusedWithTheReason) {
  struct Case {
    std::string text, reason;
  } cases[] = {
      {"", "not valid JSON"},
      {R"({"saveName": "", "parts": [{"partName": "Capsule", "posi)", "not valid JSON"},
      {"[1, 2]", "not a JSON object"},
      {R"({"saveName": 3})", "saveName: is not a text"},
      {R"({"parts": {"partName": "Tank"}})", "parts: is not a list"},
      {R"({"parts": [{}, 7]})", "parts[1]: is not an object"},
      {R"({"parts": [{"position": {"x": "1"}}]})", "parts[0].position.x: is not a number"},
      {R"({"parts": [{"orientation": {"z": -89.5}}]})", "parts[0].orientation.z: is not a whole number"},
      {R"({"parts": [{"skinId": 3000000000}]})", "parts[0].skinId: is out of range"},
      {R"({"cameraPosition": {"x": 1e39}})", "cameraPosition.x: is out of range"},
      {R"({"rotation": null})", "rotation: is not a number"},
  };
  // The reason carries the path to the bad value, list index included. Range cases lie just beyond
  // their type: 3000000000 passes the largest 32-bit int, 2147483647, and 1e39 passes the largest
  // float, about 3.4e38.
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Blueprint::Parse(c.text, &error)) << c.text;
    EXPECT_THAT(error, HasSubstr(c.reason)) << c.text;
  }
  // FromText takes a label instead of an error string, and puts it into the one line it logs.
  testing::LogCapture log;
  EXPECT_FALSE(Blueprint::FromText("{", "the launch record"));
  ASSERT_EQ(log.errors.size(), 1u);
  EXPECT_THAT(log.errors[0], HasSubstr("Could not read blueprint the launch record: not valid JSON"));
}

// Values outside what the format means are refused with their place; the ones it gives another
// spelling of (a zero flip, a turn beyond -270) read as the usual one.
TEST(BlueprintText, ValuesOutsideTheFormatAreRefusedOrNormalised) {
  // Wraps the given members in a part that is otherwise valid, so a refusal can come only from
  // them.
  auto part = [](const std::string& members) { return R"({"parts": [{"partName": "Capsule", )" + members + "}]}"; };
  // Separates limits that lie close together. 3e38 fits a float, so the build area check refuses
  // it and names the whole position; 1e39 does not fit, so the number itself is refused as
  // position.x. 1e999 exceeds even a double and fails as JSON. The z of -2147483648 is the lowest
  // int, which cannot be negated, and it is no multiple of 90.
  const struct {
    std::string text;
    const char* refusal;
  } refused[] = {
      {part(R"("orientation": {"x": 1, "y": 1, "z": 45})"), "parts[0].orientation.z: is not a quarter turn"},
      {part(R"("orientation": {"x": 1, "y": 1, "z": -2147483648})"), "parts[0].orientation.z: is not a quarter turn"},
      {part(R"("orientation": {"x": 2, "y": 1, "z": 0})"), "parts[0].orientation.x: is not a flip"},
      {part(R"("orientation": {"x": 1, "y": -7, "z": 0})"), "parts[0].orientation.y: is not a flip"},
      {part(R"("skinId": -1)"), "parts[0].skinId: is negative"},
      {part(R"("skinId": 2147483648)"), "parts[0].skinId: is out of range"},
      {part(R"("position": {"x": 3e38, "y": 0})"), "parts[0].position: is far outside the build area"},
      {part(R"("position": {"x": 0, "y": -100000.5})"), "parts[0].position: is far outside the build area"},
      {part(R"("position": {"x": 1e39, "y": 0})"), "parts[0].position.x: is out of range"},
      {R"({"parts": [{"partName": "Capsule"}], "saveName": 1e999})", "not valid JSON"},
      {R"({"cameraPosition": {"x": 0, "y": 0, "z": -1e6}})", "cameraPosition: is far outside the build area"},
  };
  for (const auto& c : refused) {
    std::string error;
    EXPECT_FALSE(Blueprint::Parse(c.text, &error)) << c.text;
    EXPECT_THAT(error, ::testing::StartsWith(c.refusal)) << c.text;
  }
  // Turns are brought into -270 to 0 by whole circles: 90 becomes 90 - 360 = -270, and -450
  // becomes -450 + 360 = -90. 2147483610 is 90 * 23860929, one quarter past whole circles, so it
  // also reads as -270; it lies 37 below the int limit, where adding even one quarter turn would
  // overflow.
  const struct {
    int x, y, z;
    Orientation read;
  } normalised[] = {{0, 0, 90, {1, 1, -270}}, {-1, 1, 360, {-1, 1, 0}}, {1, -1, -450, {1, -1, -90}},
                    {1, 1, 180, {1, 1, -180}}, {1, 1, -270, {1, 1, -270}}, {1, 1, 2147483610, {1, 1, -270}}};
  for (const auto& c : normalised) {
    auto read = Blueprint::Parse(part(R"("orientation": {"x": )" + std::to_string(c.x) + R"(, "y": )" +
                                      std::to_string(c.y) + R"(, "z": )" + std::to_string(c.z) + "}"));
    ASSERT_TRUE(read) << c.z;
    EXPECT_EQ(read->parts[0].orientation, c.read) << c.x << " " << c.y << " " << c.z;
  }
}

// The cases depend on their order, since each file written takes a name from the later ones.
// "<>:?*" has nothing left after cleaning, so it shares the default name and its numbering with
// the empty name and becomes number 2.
TEST_F(BlueprintFiles, NamesAreCleanedNumberedAndDefaulted) {
  Blueprint design = TwoParts();
  struct Case {
    std::string given, written;
  } cases[] = {
      {"", "Unnamed Blueprint"},    {"", "Unnamed Blueprint 1"}, {"<>:?*", "Unnamed Blueprint 2"},
      {"my/rocket:2", "myrocket2"}, {"Ariane", "Ariane"},        {"Ariane", "Ariane 1"},
      {"Ariane", "Ariane 2"},
  };
  for (const Case& c : cases) EXPECT_EQ(Blueprint::CreateBlueprint(c.given, design), c.written) << c.given;
  fs::path folder = Saving::BlueprintLocation().path;
  EXPECT_TRUE(fs::is_regular_file(folder / "Unnamed Blueprint 2.bp"));
  EXPECT_TRUE(fs::is_regular_file(folder / "myrocket2.bp"));
  std::optional<Blueprint> read = Blueprint::LoadBlueprint("Ariane 2");
  ASSERT_TRUE(read);
  // This compares saveName too, so the file name "Ariane 2" must not find its way into the design,
  // whose saveName stays empty.
  ExpectSameDesign(*read, design);
}

TEST_F(BlueprintFiles, PlayerNamesNeverLeaveTheBlueprintFolder) {
  fs::path folder = Saving::BlueprintLocation().path;
  EXPECT_EQ(Blueprint::CreateBlueprint("../../escaped", TwoParts()), "....escaped");
  EXPECT_TRUE(fs::is_regular_file(folder / "....escaped.bp"));
  EXPECT_EQ(Blueprint::CreateBlueprint("/tmp/abs", TwoParts()), "tmpabs");

  // A file one level up, where "../outside" would reach.
  Touch(folder.parent_path() / "outside.bp", TwoParts().ToText(true));
  testing::LogCapture log;
  // Loading and deleting refuse such a name instead of cleaning it as creating does. Deleting a
  // file that does not exist returns true, so the false here shows a refusal and not a cleaned
  // name that matched nothing. Each of the three calls logs one error.
  EXPECT_FALSE(Blueprint::LoadBlueprint("../outside"));
  EXPECT_FALSE(Blueprint::DeleteBlueprint("../outside"));
  EXPECT_FALSE(Blueprint::DeleteBlueprint("..\\outside"));
  EXPECT_TRUE(fs::exists(folder.parent_path() / "outside.bp"));
  EXPECT_EQ(log.errors.size(), 3u);
}

TEST_F(BlueprintFiles, ListingShowsOnlyBlueprintFilesOldestFirst) {
  EXPECT_TRUE(Blueprint::GetBlueprintNames().empty()) << "no folder yet";
  Blueprint design = TwoParts();
  for (const char* name : {"Zeta", "Alpha", "Mu"}) {
    Blueprint::CreateBlueprint(name, design);
    // The list is ordered by age, so the files need times that differ. The names are out of
    // alphabetical order to tell the two orders apart.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  fs::path folder = Saving::BlueprintLocation().path;
  Touch(folder / "notes.txt");
  Touch(folder / "README");
  Touch(folder / "old.bp.bak");
  // A folder with the right extension must be left out as well, so the extension alone does not
  // decide.
  fs::create_directories(folder / "folder.bp");
  EXPECT_EQ(Blueprint::GetBlueprintNames(), (std::vector<std::string>{"Zeta", "Alpha", "Mu"}));

  EXPECT_TRUE(Blueprint::DeleteBlueprint("Alpha"));
  EXPECT_TRUE(Blueprint::DeleteBlueprint("Alpha")) << "a missing file is no error";
  EXPECT_EQ(Blueprint::GetBlueprintNames(), (std::vector<std::string>{"Zeta", "Mu"}));
}

TEST_F(BlueprintFiles, ATruncatedFileIsReportedAndTheOthersStillLoad) {
  Blueprint::CreateBlueprint("Good", TwoParts());
  fs::path folder = Saving::BlueprintLocation().path;
  std::string text = TwoParts().ToText(true);
  Touch(folder / "Broken.bp", text.substr(0, text.size() / 2));

  testing::LogCapture log;
  // Starts filled so that the check for an empty string proves the load cleared it.
  std::string error = "stale";
  EXPECT_FALSE(Blueprint::LoadBlueprint("Missing", &error));
  EXPECT_EQ(error, "") << "a missing file is not a read failure";
  EXPECT_TRUE(log.errors.empty());

  EXPECT_FALSE(Blueprint::LoadBlueprint("Broken", &error));
  EXPECT_THAT(error, HasSubstr("not valid JSON"));
  ASSERT_EQ(log.errors.size(), 1u);
  EXPECT_THAT(log.errors[0], HasSubstr("Broken.bp"));
  EXPECT_TRUE(Blueprint::LoadBlueprint("Good"));
}

}  // namespace
}  // namespace apsis
