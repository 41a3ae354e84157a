// Every shipped example design stands on the launch pad as one vessel and stays there.
#include <filesystem>

#include "assembly_fixture.hpp"
#include "engine/layers.hpp"
#include "engine/physics/collider.hpp"

namespace apsis::test {
namespace {

class LaunchPad : public AssemblyTest {
 protected:
  LaunchPad() {
    // The pad's top at the scene origin (the pad position), as wide as any design.
    engine::Node* pad = engine::Node::Create("Launch Pad");
    pad->SetLayer(engine::layers::Register("Celestial Body"));
    pad->SetLocalPosition({0, -5, 0});
    pad->AddComponent<engine::BoxCollider>()->SetSize({400, 10});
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
