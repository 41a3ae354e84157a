// The map drawn offscreen with the shipped bodies: a vessel on an elliptic orbit around the start
// body reaching out toward its moon, the moon targeted, in landscape and portrait.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/log.hpp"
#include "engine/render/immediate_drawable.hpp"
#include "engine/render/sorting_layers.hpp"
#include "engine/render/texture.hpp"
#include "map/map_drawing.hpp"
#include "map/map_fixture.hpp"
#include "planets/asset_loader.hpp"
#include "render_fixture.hpp"
#include "support/temp_folder.hpp"

namespace apsis::engine::testing {
namespace {

class MapRender : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (IsSkipped()) return;
    user.emplace(folder.path());
    loader.LoadAssets();
    for (Planet* p : loader.planets) source.bodies.push_back(p);
    verda = loader.planets.Find("Verda");
    luma = loader.planets.Find("Luma");
    ASSERT_NE(verda, nullptr);
    ASSERT_NE(luma, nullptr);
    source.start = verda;
    source.time = 40000;
    // A high, slightly elliptic orbit (periapsis toward +x, counter-clockwise) that reaches
    // within 65 % of the moon's orbit radius.
    double rp = 2.5e6, ra = 2.75e6, a = (rp + ra) / 2;
    auto vessel = std::make_unique<apsis::testing::FixtureVessel>();
    vessel->body = verda;
    vessel->position = {rp, 0};
    vessel->velocity = {0, std::sqrt(verda->mass * (2 / rp - 1 / a))};
    vessel->orbits = Orbit::CalculateOrbits(vessel->position, vessel->velocity, verda, source.time);
    source.main = vessel.get();
    source.vessels.push_back(std::move(vessel));
  }

  Image Draw(MapView& map, int w, int h, const std::string& name) {
    MapFrame frame;
    map.BuildFrame(frame);
    ImmediateDrawable drawable;
    drawable.SetSortingLayerName("Map");
    drawable.dashTexture = Texture::Load("Map Dash");
    if (drawable.dashTexture) drawable.dashTexture->SetWrap(TextureWrap::Repeat);
    DrawMapFrame(frame, drawable);
    target = RenderTarget::Create(w, h);
    camera.orthographic = false;
    camera.fieldOfView = 60;
    camera.pixelWidth = w;
    camera.pixelHeight = h;
    camera.position = {0, 0, -frame.depth};
    camera.nearClip = frame.depth * 0.01f;
    camera.farClip = frame.depth * 10;
    DrawList list;
    drawable.Draw(list, Mat4{});
    list.End();
    Image image = Render(list, {0.02f, 0.03f, 0.06f, 1});
    Save(image, name);
    last = frame;
    return image;
  }

  apsis::testing::TempFolder folder;
  std::optional<apsis::testing::ScopedUserDir> user;
  AssetLoader loader;
  apsis::testing::FixtureSource source;
  Planet* verda = nullptr;
  Planet* luma = nullptr;
  MapFrame last;
};

TEST_F(MapRender, StartBodyOrbitWithTheMoonTargeted) {
  MapView map(source);
  map.InitializeMap(verda, 2.0e7);
  map.UpdateMapPosition({0, -1.5e6});
  map.SetTarget({luma, nullptr});
  for (auto [w, h] : {std::pair{960, 600}, std::pair{600, 960}}) {
    Image image = Draw(map, w, h, "map_" + std::to_string(w) + "x" + std::to_string(h));
    // The start body's disc in its map colour where its node is.
    Vec3 node = camera.WorldToScreen({map.NodePosition(verda).x, map.NodePosition(verda).y, 0});
    const uint8_t* p = image.At(static_cast<int>(node.x), static_cast<int>(node.y));
    Color c = verda->data.BASE_DATA.mapColor.GetColor();
    EXPECT_NEAR(p[0], c.r * 255, 40);
    EXPECT_NEAR(p[1], c.g * 255, 40);
    EXPECT_NEAR(p[2], c.b * 255, 40);
  }
  // The approach to the moon, the apsides and the target's name are labelled.
  int approach = 0, apsides = 0, name = 0;
  for (const auto& label : last.labels) {
    approach += label.text.starts_with("Luma Approach\n");
    apsides += label.text.starts_with("Periapsis\n") || label.text.starts_with("Apoapsis\n");
    name += label.text == "►Luma◄";
  }
  EXPECT_EQ(approach, 1);
  EXPECT_EQ(apsides, 2);
  EXPECT_EQ(name, 1);
  EXPECT_TRUE(last.targetMarker);
  EXPECT_EQ(last.dotted.size(), 3u);  // two apsides and the approach
  EXPECT_EQ(last.meshes.size(), 1u);  // the ejection band on the vessel's orbit
}

// Close up the start body is its terrain outline in its map colour, not a plain circle: the
// outline's radius varies around it.
TEST_F(MapRender, StartBodyCloseUpShowsItsOutline) {
  MapView map(source);
  map.InitializeMap(verda, 1.2e6);
  Draw(map, 800, 800, "map_verda_close");
  std::size_t withTerrain = 0;
  for (Planet* p : loader.planets) withTerrain += p->data.hasTerrain;
  ASSERT_EQ(last.outlines.size(), withTerrain);
  ASSERT_GT(withTerrain, 0u);
  const Vector2 node = map.NodePosition(verda);
  auto it = std::find_if(last.outlines.begin(), last.outlines.end(), [&](const MapFrame::Mesh& m) {
    return m.vertices[0].x == node.x && m.vertices[0].y == node.y;
  });
  ASSERT_NE(it, last.outlines.end());
  const MapFrame::Mesh& outline = *it;
  float lo = INFINITY, hi = 0;
  for (std::size_t i = 1; i < outline.vertices.size(); ++i) {
    float r = std::hypot(outline.vertices[i].x - outline.vertices[0].x, outline.vertices[i].y - outline.vertices[0].y);
    lo = std::min(lo, r);
    hi = std::max(hi, r);
  }
  EXPECT_GE(lo, verda->Radius() / 10000 * 0.98);  // valleys dip below the radius a little
  EXPECT_LE(hi, (verda->Radius() + verda->maxTerrainHeight) / 10000 * 1.001);
  EXPECT_GT(hi, lo);
}

}  // namespace
}  // namespace apsis::engine::testing
