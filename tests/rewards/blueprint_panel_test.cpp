// The ready-made blueprints over the shipped build scene, used by touch: the build scene's button
// opens the panel, a tap on a template puts its design on the grid, a reward template only after
// its video. The panel is drawn in both languages, portrait and landscape, into build/render_tests/.
#include <gtest/gtest.h>

#include <filesystem>

#include "buildscene/build_scene_fixture.hpp"
#include "core/localization_manager.hpp"
#include "core/menu_manager.hpp"
#include "engine/input/keys.hpp"
#include "engine/render/image.hpp"
#include "engine/render/window.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_layout.hpp"
#include "engine/ui/ui_text.hpp"
#include "rewards/celvane_proj.hpp"
#include "rewards/channel_bridge.hpp"
#include "rewards/game_item_system.hpp"
#include "rewards/panels/blueprint_panel.hpp"
#include "support/gl_window.hpp"

namespace apsis::rewards {
namespace {

// Drives the blueprint panel through taps and keys on the build scene and compares the result on
// the grid with designs loaded directly from GameItemSystem. The fixture resets the project and
// the language before the scene is built, and the helpers find items by template name and turn
// nodes into tap positions. A test's video service holds back the reward callback, so the test
// decides when a video counts as watched. Shoot changes language and screen size for its pictures
// and then puts both back, because later taps and label checks depend on them.
class BlueprintPanelScene : public apsis::test::BuildSceneTest {
 protected:
  static void SetUpTestSuite() {
    glWindow = apsis::testing::OpenHiddenGlWindow();  // a context for the pictures
  }
  // Frees the window at the end of the suite instead of leaving it to static destruction at
  // program exit.
  static void TearDownTestSuite() { glWindow.reset(); }
  // The resets and the language come before the base SetUp, so the scene is built from fresh
  // project state and in Chinese, which the label checks expect.
  void SetUp() override {
    CelvaneProj::Reset();
    LocalizationManager::ResetInstance();
    LocalizationManager::GetInstance().setLang("zh");
    BuildSceneTest::SetUp();
  }
  // A test may have installed a service whose lambda refers to one of its local variables. That
  // variable is gone by now, so the service is replaced before anything can call it.
  void TearDown() override {
    ChannelBridge::SetVideoService({});
    CelvaneProj::Reset();
  }

  // Gives the middle of a node in screen pixels, ready for Tap. ASSERT cannot be used in a
  // function that returns a value, so a null node is reported by EXPECT and then yields a zero
  // position.
  static engine::Vec2 Centre(engine::Node* n) {
    EXPECT_NE(n, nullptr);
    if (!n) return {};
    const engine::Rect r = n->GetComponent<engine::UIRect>()->PixelRect();
    return {r.x + r.w / 2, r.y + r.h / 2};
  }
  std::vector<BlueprintTemplateItem*> Items(BluePrintPanel* panel) {
    return panel->node()->Find("Panel/BlueprintGrid")->GetComponentsInChildren<BlueprintTemplateItem>();
  }
  // Looks the items up anew on each call, so no list of items has to be kept across frames. An
  // unknown name fails the test and gives null.
  BlueprintTemplateItem* Item(BluePrintPanel* panel, const std::string& name) {
    for (auto* item : Items(panel))
      if (item->blueprintTemplate().name == name) return item;
    ADD_FAILURE() << "no item " << name;
    return nullptr;
  }
  // Loads the design apart from the grid as the figure to compare with; 0 means it did not load.
  size_t DesignSize(const std::string& name) {
    const auto design = CelvaneProj::Interface().GetSystem<GameItemSystem>().LoadBlueprint(name);
    return design ? design->parts.size() : 0;
  }
  void Shoot(const char* name) {
    auto* render = eng.GetSystem<engine::RenderSystem>();
    // Without a GL window or a render system there are no pictures, and the test goes on with its
    // other checks.
    if (!glWindow || !render) return;
    for (const char* lang : {"zh", "en"}) {
      LocalizationManager::GetInstance().setLang(lang);
      for (bool landscape : {false, true}) {
        const int w = landscape ? 1280 : 720, h = landscape ? 720 : 1280;
        // Screen and Input each get the size, so layout and pointer positions stay in the same
        // pixels.
        engine::Screen::SetSize(w, h);
        engine::Input::Main().SetScreen(w, h);
        // The new language and size need frames to reach the layout before the capture.
        Frames(2);
        const auto out = std::filesystem::path(APSIS_BINARY_DIR) / "render_tests";
        std::filesystem::create_directories(out);
        // One call writes four files, for example reward_blueprints_zh.png and
        // reward_blueprints_en_landscape.png.
        engine::WritePng(out / (std::string("reward_") + name + "_" + lang + (landscape ? "_landscape" : "") + ".png"),
                         render->Capture(eng, w, h));
      }
    }
    LocalizationManager::GetInstance().setLang("zh");
    engine::Screen::SetSize(screenWidth, screenHeight);
    engine::Input::Main().SetScreen(screenWidth, screenHeight);
    Frames(2);
  }

  static inline std::unique_ptr<engine::Window> glWindow;
};

TEST_F(BlueprintPanelScene, TheBuildButtonOpensTheTemplatesAndATapPutsOneOnTheGrid) {
  Tap(ButtonPixel("Blueprints Button"));
  auto* panel = HGameUI::GetPanel<BluePrintPanel>();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(ChannelBridge::LastState(), 6);
  EXPECT_TRUE(MenuManager::EnabledMenuBack());

  // One item per template in list order, named in the player's language, a video mark on rewards.
  const auto templates = CelvaneProj::Interface().GetModel<GameItemModel>().GetBlueprintTemplates();
  const auto items = Items(panel);
  // Stops here on a mismatch, since the loop uses one index for both lists.
  ASSERT_EQ(items.size(), templates.size());
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i]->blueprintTemplate().name, templates[i].name);
    EXPECT_EQ(items[i]->node()->Find("VideoImg")->activeSelf(), templates[i].isReward) << templates[i].name;
    EXPECT_TRUE(items[i]->node()->GetComponent<engine::UIImage>()->texture()) << templates[i].iconName;
  }
  auto label = [&](const char* name) { return Item(panel, name)->node()->Find("TextBlock/Text")->GetComponent<engine::UIText>()->text; };
  EXPECT_EQ(label("Sounding Rocket"), "探空火箭");
  Shoot("blueprints");
  // Asked again because Shoot went through English; the label must have followed the language
  // back.
  EXPECT_EQ(label("Sounding Rocket"), "探空火箭");

  // A plain template loads at once; the panel steps aside to show it.
  Tap(Centre(Item(panel, "Two-Stage Orbiter")->node()));
  // Designs are told apart by their number of parts.
  EXPECT_EQ(grid->parts.size(), DesignSize("Two-Stage Orbiter"));
  // The panel is only hidden, not destroyed, which is why the next tap on the button brings back
  // the same pointer.
  EXPECT_FALSE(panel->node()->activeSelf());
  EXPECT_FALSE(MenuManager::EnabledMenuBack());

  // A reward template waits for its video: nothing changes without the reward.
  ChannelBridge::Reward pending;
  // Stores the reward callback instead of playing a video. Until pending is called, the test
  // stands at the point where the player is still watching.
  ChannelBridge::SetVideoService([&](ChannelBridge::Reward r) { pending = std::move(r); });
  Tap(ButtonPixel("Blueprints Button"));
  EXPECT_EQ(HGameUI::GetPanel<BluePrintPanel>(), panel);  // the same panel again
  EXPECT_TRUE(panel->node()->activeSelf());
  Tap(Centre(Item(panel, "Lander")->node()));
  ASSERT_TRUE(pending);
  // The grid still holds the earlier design and the panel stays open while the reward is
  // outstanding.
  EXPECT_EQ(grid->parts.size(), DesignSize("Two-Stage Orbiter"));
  EXPECT_TRUE(panel->node()->activeSelf());
  // Grants the reward; only now may the lander replace the design and the panel hide.
  pending();
  Frames(2);
  EXPECT_EQ(grid->parts.size(), DesignSize("Lander"));
  EXPECT_FALSE(panel->node()->activeSelf());

  Tap(ButtonPixel("Blueprints Button"));
  Tap(Centre(panel->node()->Find("Panel/CloseBtn")));
  Frames(1);
  // Closing goes further than hiding: GetPanel finds nothing afterwards, whereas a hidden panel
  // was still found above.
  EXPECT_EQ(HGameUI::GetPanel<BluePrintPanel>(), nullptr);
  EXPECT_FALSE(MenuManager::EnabledMenuBack());

  // Opened anew after closing; Esc closes it on the desktop.
  Tap(ButtonPixel("Blueprints Button"));
  ASSERT_NE(HGameUI::GetPanel<BluePrintPanel>(), nullptr);
  engine::Input::Main().QueueKey(engine::keys::kEscape, true);
  Frames(1);
  // Press and release are queued with a frame between them, so the key is seen held for one frame.
  engine::Input::Main().QueueKey(engine::keys::kEscape, false);
  Frames(2);
  EXPECT_EQ(HGameUI::GetPanel<BluePrintPanel>(), nullptr);
  EXPECT_FALSE(MenuManager::EnabledMenuBack());
}

// "Sounding Rocket" and "Two-Stage Orbiter" ran into each other and read as one name.
TEST_F(BlueprintPanelScene, EveryNameKeepsClearOfItsNeighboursInBothLanguages) {
  Tap(ButtonPixel("Blueprints Button"));
  auto* panel = HGameUI::GetPanel<BluePrintPanel>();
  ASSERT_NE(panel, nullptr);
  for (const char* lang : {"zh", "en"}) {
    LocalizationManager::GetInstance().setLang(lang);
    Frames(1);
    for (auto* item : Items(panel)) {
      engine::Node* block = item->node()->Find("TextBlock");
      const auto* text = block->Find("Text")->GetComponent<engine::UIText>();
      // The name must be at least 24 units narrower than its block, which keeps a gap even where
      // two blocks stand side by side.
      EXPECT_LE(text->PreferredSize().x, block->GetComponent<engine::UIRect>()->sizeDelta.x - 24)
          << lang << ": \"" << text->text << "\" (" << text->PreferredSize().x << ") nearly meets the next name";
    }
  }
  LocalizationManager::GetInstance().setLang("zh");
}

// Builds one item from its layout without the panel and fills it by hand. The name has no
// translation, so it is shown as given, and the file name "Lander.bp" has no effect on the label.
// The false marks it as no reward, which keeps the video mark off.
TEST_F(BlueprintPanelScene, ATemplateTheTableDoesNotNameShowsItsOwnName) {
  engine::Node* node = engine::InstantiateUILayout(BluePrintPanel::kItemTemplate, nullptr);
  ASSERT_NE(node, nullptr);
  auto* item = node->GetComponent<BlueprintTemplateItem>();
  ASSERT_NE(item, nullptr);
  item->Init({"My Moon Hopper", "Lander.bp", false, "no such icon"});
  Frames(2);
  EXPECT_EQ(node->Find("TextBlock/Text")->GetComponent<engine::UIText>()->text, "My Moon Hopper");
  EXPECT_FALSE(node->Find("VideoImg")->activeSelf());
  EXPECT_FALSE(node->GetComponent<engine::UIImage>()->texture());  // no icon of that name: nothing drawn
}

}  // namespace
}  // namespace apsis::rewards
