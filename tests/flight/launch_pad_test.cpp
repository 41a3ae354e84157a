// Every shipped example design stands on the launch pad as one vessel and stays there.
#include <filesystem>

#include "assembly_fixture.hpp"
#include "engine/layers.hpp"
#include "engine/physics/collider.hpp"
#include "flight/modules/engine_module.hpp"

#include <algorithm>

namespace apsis::test {
namespace {

class LaunchPad : public AssemblyTest {
 protected:
  LaunchPad() {
    // The controller's launch pad: its top at the pad position, as wide as any design; the
    // controller moves it with the origin.
    engine::Node* pad = engine::Node::Create("Launch Pad");
    engine::Node* ground = engine::Node::Create("Ground", pad);
    ground->SetLayer(engine::layers::Register("Celestial Body"));
    ground->SetLocalPosition({0, -5, 0});
    ground->AddComponent<engine::BoxCollider>()->SetSize({400, 10});
    controller->launchPad = engine::Handle<engine::Node>(pad);
  }
};

TEST_F(LaunchPad, EveryShippedDesignAssemblesAndStandsStillForTenSeconds) {
  int designs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(engine::files::DataDir() / "Blueprints")) {
    if (entry.path().extension() != ".bp") continue;
    SCOPED_TRACE(entry.path().filename().string());
    ++designs;
    const auto text = engine::files::ReadText(entry.path());
    ASSERT_TRUE(text);
    const auto design = Blueprint::Parse(*text);
    ASSERT_TRUE(design);
    // The design's parts touch and do not overlap where it was drawn.
    std::vector<PlacedPart> placed = PlacedPartSave::FromSave(design->parts, Lookup());
    ASSERT_EQ(placed.size(), design->parts.size());
    for (PlacedPart& p : placed) p.UpdateInteractionKeys(placed, Utility::Location::game);
    for (PlacedPart& p : placed) p.UpdateData();
    for (size_t i = 0; i < placed.size(); ++i)
      for (size_t j = i + 1; j < placed.size(); ++j)
        EXPECT_FALSE(PlacedPart::IsOverplaing(placed[i], placed[j])) << placed[i].partData->name << " / " << placed[j].partData->name;

    std::vector<Vessel*> vessels = Launch(*design);
    ASSERT_EQ(vessels.size(), 1u) << "every part joined to the others";
    Vessel* v = vessels[0];
    const size_t count = v->partsManager->parts.size();
    EXPECT_EQ(count, design->parts.size());
    std::vector<engine::Handle<Part>> parts;
    std::vector<engine::Vec3> start;
    const engine::Vec3 placedAt = v->partsManager->parts[0]->node()->worldPosition();
    // A second to settle: colliders that reach a few centimetres below a part's outline lift the
    // rocket onto the pad's surface.
    engine.RunFrames(60, 1.0 / 60);
    const engine::Vec3 settled = v->partsManager->parts[0]->node()->worldPosition();
    EXPECT_LT(std::hypot(settled.x - placedAt.x, settled.y - placedAt.y), 0.1);
    for (Part* p : v->partsManager->parts) {
      parts.emplace_back(p);
      start.push_back(p->node()->worldPosition());
    }
    engine.RunFrames(600, 1.0 / 60);  // 10 s
    EXPECT_EQ(v->partsManager->parts.size(), count) << "no part broke";
    for (size_t i = 0; i < parts.size(); ++i) {
      ASSERT_TRUE(parts[i]);
      const engine::Vec3 now = parts[i]->node()->worldPosition();
      EXPECT_LT(std::hypot(now.x - start[i].x, now.y - start[i].y), 0.01) << parts[i]->partData->name;
    }
    EXPECT_TRUE(v->OnSurface());
    v->DestroyVessel();
    Frames(1);
  }
  EXPECT_GE(designs, 3);
}

}  // namespace
}  // namespace apsis::test

namespace apsis::test {
namespace {

// Shipped rockets flown straight up from the pad with every engine lit: they climb through the air
// and record the heights they pass, once each.
struct Flight {
  const char* design;
  bool noDrag;  // the no-drag mode lets them out of the atmosphere
};
class LaunchPadFlight : public LaunchPad, public ::testing::WithParamInterface<Flight> {
 protected:
  ~LaunchPadFlight() override { Ref::noDrag = false; }
};

TEST_P(LaunchPadFlight, ARocketClimbsAndRecordsTheHeightsItPasses) {
  auto& air = home.home->data;
  air.hasAtmosphere = true;
  air.ATMOSPHERE_DATA.PHYSICS = {30000, 0.005, 10};  // the shipped start body's air
  const auto design = Blueprint::Parse(engine::files::ReadText(engine::files::DataDir() / "Blueprints" / (std::string(GetParam().design) + ".bp")).value_or(""));
  ASSERT_TRUE(design);
  std::vector<Vessel*> vessels = Launch(*design);
  ASSERT_EQ(vessels.size(), 1u);
  engine::Handle<Vessel> v(vessels[0]);
  engine.RunFrames(30, 1.0 / 60);
  for (EngineKind* e : v->partsManager->engineModules)
    if (auto* m = dynamic_cast<EngineModule*>(e)) m->ToggleEngine(false);
  v->SetThrottle(VesselThrottle::Make(true, 1));
  Ref::noDrag = GetParam().noDrag;
  double highest = 0;
  for (int frame = 0; frame < 60 * 240; ++frame) {
    engine.Frame(1.0 / 60);
    ASSERT_TRUE(v) << "the rocket broke up after " << frame << " frames at " << highest << " m";
    const double h = v->GetGlobalPosition().magnitude2d() - home.home->Radius();
    highest = std::max(highest, h);
    if (h < highest - 100) break;  // past the top
  }
  EXPECT_GT(highest, 1000) << "it flew";
  // Every height it passed is recorded once; none it did not reach (a check a second near the
  // top, where it is slow, cannot miss one by more than a few hundred metres).
  const std::pair<double, const char*> heights[] = {{5000, "到达5千米高度."},
                                                      {10000, "到达10千米高度."},
                                                      {15000, "到达15千米高度."},
                                                      {30000, "通过了卡门线，离开了大气层，进入了太空."}};
  for (const auto& [h, text] : heights) {
    SCOPED_TRACE(text);
    const auto n = std::count(v->vesselAchievements.begin(), v->vesselAchievements.end(), text);
    if (highest < h) {
      EXPECT_EQ(n, 0);
    } else if (highest > h + 300) {
      EXPECT_EQ(n, 1);
    }
  }
  if (GetParam().noDrag) {
    EXPECT_GT(highest, 30000);
  }
}

INSTANTIATE_TEST_SUITE_P(Shipped, LaunchPadFlight,
                         ::testing::Values(Flight{"Sounding Rocket", false}, Flight{"Sounding Rocket", true},
                                           Flight{"Two-Stage Orbiter", true}),
                         [](const auto& info) {
                           std::string name = info.param.design;
                           std::erase_if(name, [](char c) { return c == ' ' || c == '-'; });
                           return name + (info.param.noDrag ? "WithoutDrag" : "ThroughTheAir");
                         });

}  // namespace
}  // namespace apsis::test
