// The terrain manager's own chunks, atmosphere and scaled-space copies drawn offscreen: the
// launch site under its sky, the start body from 50 km and from 2000 km, the moon's ground close
// up, and no cracks where chunks meet seen from the launch camera's 23 m.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>

#include "app/component_types.hpp"
#include "core/ref.hpp"
#include "engine/engine.hpp"
#include "engine/layers.hpp"
#include "engine/node.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/templates.hpp"
#include "flight/planet_manager.hpp"
#include "planets/asset_loader.hpp"
#include "render_fixture.hpp"
#include "support/temp_folder.hpp"

namespace apsis::engine::testing {
namespace {

constexpr double kTau = 2 * std::numbers::pi;

class TerrainRender : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (IsSkipped()) return;
    app::RegisterComponentTypes();
    user.emplace(folder.path());
    Ref::positionOffset = {};
    loader.LoadAssets();
    manager = Node::Create("Planet Manager")->AddComponent<PlanetManager>();
    manager->vesselSource = [this](std::vector<PlanetManager::VesselPoint>& out) {
      out.insert(out.end(), vessels.begin(), vessels.end());
    };
  }
  void TearDown() override {
    Ref::positionOffset = {};
    RenderTest::TearDown();
  }

  Planet& Body(const std::string& name) { return *loader.planets.Find(name); }
  static Double3 Above(const Planet& p, double turn, double height) {
    const double r = p.Radius() + PlanetData::TerrainModule::GetTerrainSampleAtAngle(turn * 360, p) + height;
    return {r * std::cos(turn * kTau), r * std::sin(turn * kTau)};
  }
  void LoadAround(Planet& p, Double3 at, float cameraDistance) {
    vessels = {{at, 0}};
    manager->SwitchLocation(&p, at, false, 0);
    manager->UpdateFog(cameraDistance);
  }
  // Everything drawn under `root` (active only) into the list.
  static void Collect(DrawList& list, const Node& root) {
    for (Drawable* r : root.GetComponentsInChildren<Drawable>()) r->Draw(list, Mat4::FromAffine(r->node()->worldMatrix()));
  }
  // The loaded terrain (chunks, colliders, atmosphere) and what else is given, seen by the camera.
  Image Draw(int w, int h, bool atmosphere = true, const Node* extra = nullptr, Color clear = {0, 0, 0, 1}) {
    target = RenderTarget::Create(w, h);
    camera.pixelWidth = w;
    camera.pixelHeight = h;
    DrawList list;
    for (MeshRenderer* r : manager->node()->GetComponentsInChildren<MeshRenderer>()) {
      if (!atmosphere && r == manager->atmosphere.get()) continue;
      r->Draw(list, Mat4::FromAffine(r->node()->worldMatrix()));
    }
    for (Chunck* c : manager->colliderChuncks) Collect(list, *c->transform);
    if (extra) Collect(list, *extra);
    list.End();
    return Render(list, clear);
  }
  // Looks along local up at `at` (relative to the body's centre).
  void LookAt(Double3 at, float height) {
    const Double3 scene = at - Ref::positionOffset;
    camera.position = {static_cast<float>(scene.x), static_cast<float>(scene.y), -10};
    camera.orthographicSize = height / 2;
    camera.rotation = static_cast<float>(std::atan2(at.y, at.x) * 180 / std::numbers::pi - 90);
  }
  static bool Magenta(const uint8_t* p) { return p[0] > 200 && p[1] < 60 && p[2] > 200; }
  static int Sum(const uint8_t* p) { return p[0] + p[1] + p[2]; }

  Engine engine;
  apsis::testing::TempFolder folder;
  std::optional<apsis::testing::ScopedUserDir> user;
  AssetLoader loader;
  PlanetManager* manager = nullptr;
  std::vector<PlanetManager::VesselPoint> vessels;
};

TEST_F(TerrainRender, LaunchSiteUnderTheSky) {
  Planet& verda = Body(AssetLoader::startBodyName);
  const Double3 pad(PlanetManager::launchPadPositionX, verda.Radius() + PlanetManager::launchPadPositionY);
  // The scene's own pad, placed by the manager.
  const Template* scene = Template::Load("Game Scene");
  ASSERT_TRUE(scene);
  Node* root = scene->Instantiate();
  Node* padNode = root->FindChild("Launch Pad");
  ASSERT_TRUE(padNode);
  manager->launchPad = Handle<Node>(padNode);
  LoadAround(verda, pad, 60);
  ASSERT_TRUE(padNode->activeSelf());
  const Double3 padScene = pad - Ref::positionOffset;
  EXPECT_NEAR(padNode->worldPosition().x, padScene.x, 1e-3);
  EXPECT_NEAR(padNode->worldPosition().y, padScene.y, 1e-3);
  // 120 m wide, portrait and landscape, the pad a little below the middle.
  for (auto [w, h] : {std::pair{360, 640}, std::pair{640, 360}}) {
    const float height = 120.0f * h / w;
    LookAt(pad + Double3(0, height * 0.2), height);
    camera.rotation = 0;
    Image out = Draw(w, h, true, padNode, {1, 0, 1, 1});
    Save(out, w < h ? "launch_site_portrait" : "launch_site_landscape");
    const float perPixel = height / h;
    auto at = [&](double dx, double dy) {
      return out.At(w / 2 + static_cast<int>(dx / perPixel), h / 2 + static_cast<int>((dy - height * 0.2) / perPixel));
    };
    const uint8_t* sky = at(0, 30);
    const uint8_t* ground = at(45, -8);  // beside the pad, 8 m down
    EXPECT_FALSE(Magenta(sky) || Magenta(ground));
    EXPECT_GT(sky[2], sky[0] + 40) << "blue sky over the pad";
    EXPECT_GT(Sum(ground), 90) << "lit ground beside the pad";
  }
  // The ground under the pad is flat: within half a metre of the pad's underside across its width.
  for (double dx = -20; dx <= 20; dx += 2) {
    const double turn = std::atan2(pad.y, pad.x + dx) / kTau;
    const double ground = PlanetData::TerrainModule::GetTerrainSampleAtAngle(turn * 360, verda);
    EXPECT_NEAR(ground, PlanetManager::launchPadPositionY, 1.0) << dx;
  }
}

TEST_F(TerrainRender, StartBodyFrom50Km) {
  Planet& verda = Body(AssetLoader::startBodyName);
  const Double3 at = Above(verda, 0.3, 50000);
  LoadAround(verda, at, 50000);
  for (auto [w, h] : {std::pair{360, 640}, std::pair{640, 360}}) {
    const float height = 200000.0f * h / w;
    LookAt(at, height);
    Image out = Draw(w, h);
    Save(out, w < h ? "verda_50km_portrait" : "verda_50km_landscape");
    const float perPixel = height / h;
    // 5 km under the ground: 10 km would lie below the bottom edge of the landscape picture.
    const uint8_t* below = out.At(w / 2, h / 2 - static_cast<int>(55000 / perPixel));
    const uint8_t* air = out.At(w / 2, h / 2 - static_cast<int>(45000 / perPixel));    // 5 km up
    EXPECT_FALSE(Magenta(below) || Magenta(air));
    EXPECT_GT(Sum(below), 60);
    EXPECT_GT(air[2], air[0]) << "the low sky is blue";
  }
}

TEST_F(TerrainRender, StartBodyFrom2000KmInScaledSpace) {
  Planet& verda = Body(AssetLoader::startBodyName);
  std::vector<Planet*> bodies;
  for (std::size_t i = 0; i < loader.planets.size(); ++i) bodies.push_back(loader.planets.Find(loader.planets.KeyAt(i)));
  manager->CreateLowRezPlanets(bodies);
  const Double3 at = Above(verda, 0.3, 2000000);
  LoadAround(verda, at, 2000000);
  manager->PositionLowRezPlanets(0);
  Node* scaled = manager->scaledHolder.get();
  ASSERT_TRUE(scaled);
  // Scaled space at 1/10000 round the vessel (at the origin of the scaled layer).
  for (auto [w, h] : {std::pair{360, 640}, std::pair{640, 360}}) {
    target = RenderTarget::Create(w, h);
    camera.pixelWidth = w;
    camera.pixelHeight = h;
    camera.rotation = 0;
    const Vec3 centre = scaled->FindChild(verda.Name() + " (Scaled)")->worldPosition();
    camera.position = {centre.x * 0.5f, centre.y * 0.5f, -10};
    camera.orthographicSize = 260.0f;
    DrawList list;
    Collect(list, *scaled);
    list.End();
    Image out = Render(list);
    Save(out, w < h ? "verda_2000km_portrait" : "verda_2000km_landscape");
    const float perPixel = 520.0f / h;
    const uint8_t* body = out.At(w / 2 + static_cast<int>(centre.x * 0.5f / perPixel),
                                 h / 2 + static_cast<int>(centre.y * 0.5f / perPixel));
    EXPECT_GT(Sum(body), 60) << "the start body's copy is drawn where it is";
  }
}

TEST_F(TerrainRender, MoonGroundCloseUp) {
  Planet* moon = nullptr;
  for (Planet* s : Body(AssetLoader::startBodyName).satellites)
    if (s->data.hasTerrain) moon = s;
  ASSERT_TRUE(moon);
  const Double3 at = Above(*moon, 0.4, 3);
  LoadAround(*moon, at, 30);
  ASSERT_FALSE(manager->colliderChuncks.empty());
  for (auto [w, h] : {std::pair{360, 640}, std::pair{640, 360}}) {
    const float height = 60.0f * h / w;
    LookAt(at, height);
    Image out = Draw(w, h, true, nullptr, {1, 0, 1, 1});
    Save(out, w < h ? "moon_ground_portrait" : "moon_ground_landscape");
    const uint8_t* ground = out.At(w / 2, h / 2 - static_cast<int>(8 / (height / h)));
    EXPECT_FALSE(Magenta(ground));
    EXPECT_GT(Sum(ground), 60) << "lit ground close up";
  }
}

TEST_F(TerrainRender, NoCracksWhereChunksMeetSeenFrom23m) {
  Planet& verda = Body(AssetLoader::startBodyName);
  // Over a base seam, where the finest chunks of two base chunks meet, and over a finest seam.
  for (double turn : {13.0 / 50, 13.0 / 50 + 1.0 / 1600}) {
    SCOPED_TRACE(turn);
    const Double3 ground = Above(verda, turn, 0);
    LoadAround(verda, ground, 23);
    const Double3 scene = ground - Ref::positionOffset;
    camera.orthographic = false;
    camera.fieldOfView = 60;
    camera.position = {static_cast<float>(scene.x), static_cast<float>(scene.y), -23};
    camera.rotation = static_cast<float>(turn * 360 - 90);
    Image out = Draw(400, 400, false, nullptr, {1, 0, 1, 1});
    Save(out, turn == 13.0 / 50 ? "seam_base_23m" : "seam_finest_23m");
    // Up every column: ground, then the background, and no ground again above a gap (a crack
    // shows the background through the ground).
    int cracks = 0;
    for (int x = 0; x < 400; ++x) {
      EXPECT_FALSE(Magenta(out.At(x, 0))) << x;
      bool sky = false;
      for (int y = 0; y < 400; ++y) {
        const bool m = Magenta(out.At(x, y));
        cracks += sky && !m;
        sky |= m;
      }
    }
    EXPECT_EQ(cracks, 0);
  }
}

TEST_F(TerrainRender, TheFlightScenesStarField) {
  const Template* scene = Template::Load("Game Scene");
  ASSERT_TRUE(scene);
  Node* field = scene->Instantiate()->FindChild("Stars");
  ASSERT_TRUE(field);
  ASSERT_GT(field->childCount(), 300u);
  // The flight camera at the launch distance, the field at its depth in front.
  field->SetLocalPosition({0, 0, 500 - 23});
  camera.orthographic = false;
  camera.fieldOfView = 60;
  camera.position = {0, 0, -23};
  camera.rotation = 0;
  for (auto [w, h] : {std::pair{360, 640}, std::pair{640, 360}}) {
    target = RenderTarget::Create(w, h);
    camera.pixelWidth = w;
    camera.pixelHeight = h;
    DrawList list;
    Collect(list, *field);
    list.End();
    Image out = Render(list);
    Save(out, w < h ? "stars_portrait" : "stars_landscape");
    // Stars fill the view: none of its quarters is dark.
    int lit[4] = {0, 0, 0, 0};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (Sum(out.At(x, y)) > 200) ++lit[(x * 2 / w) + 2 * (y * 2 / h)];
    for (int q : lit) EXPECT_GT(q, 0);
  }
}

}  // namespace
}  // namespace apsis::engine::testing
