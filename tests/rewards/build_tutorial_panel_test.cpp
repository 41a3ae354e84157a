// The build tutorial used by touch: the pages turn within their bounds with only the right buttons
// shown, start opens the build scene, close leaves the menu as it was. Every page is drawn in both
// languages, portrait and landscape, into build/render_tests/.
#include "rewards/panels/build_tutorial_panel.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/localization_text.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/ui_image.hpp"
#include "rewards/panel_fixture.hpp"

namespace apsis::rewards {
namespace {

class BuildTutorial : public PanelSceneTest {
 protected:
  void SetUp() override {
    PanelSceneTest::SetUp();
    eng.RegisterScene("Build", [] {});
  }
  engine::Node* Button(const char* name) { return panel->node()->Find(std::string("Panel/") + name); }
  void TapButton(const char* name) { TapAt(Button(name)); }
  bool Shown(const char* name) { return Button(name)->activeInHierarchy(); }

  BuildTutorialPanel* panel = nullptr;
};

TEST_F(BuildTutorial, PagesTurnWithinTheirBoundsAndStartOpensTheBuildScene) {
  panel = HGameUI::ShowPanel<BuildTutorialPanel>();
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->pageCount(), 5);
  eng.Frame(kFrame);
  // Every page shows its own picture and every text of it has a line in both languages.
  const LocalizationManager& loc = LocalizationManager::GetInstance();
  for (const auto& page : panel->_pages) {
    ASSERT_TRUE(page);
    auto* picture = page->Find("Picture")->GetComponent<engine::UIImage>();
    EXPECT_TRUE(picture->texture() && picture->texture() != engine::Texture::White()) << page->name();
    std::vector<LocalizationText*> texts;
    page->GetComponentsInChildren(texts, true);
    EXPECT_EQ(texts.size(), 4u);
    for (LocalizationText* t : texts) {
      EXPECT_TRUE(loc.dic1.contains(t->key) && loc.dic2.contains(t->key)) << t->key;
      EXPECT_FALSE(loc.dic2.contains(t->key) && loc.dic2.at(t->key).empty()) << t->key;
    }
  }
  // Every line fits inside the panel in both languages.
  for (const char* lang : {"zh", "en"}) {
    LocalizationManager::GetInstance().setLang(lang);
    for (const auto& page : panel->_pages) {
      page->SetActive(true);
      eng.Frame(kFrame);
      std::vector<engine::UIText*> texts;
      page->GetComponentsInChildren(texts, true);
      for (engine::UIText* t : texts)
        EXPECT_LE(t->PreferredSize().x, 600) << lang << ": \"" << t->text << "\" is wider than the panel";
      page->SetActive(false);
    }
  }
  LocalizationManager::GetInstance().setLang("zh");
  panel->_pages[0]->SetActive(true);
  // Previous on the first page, next on the last do nothing: the buttons are not there to tap.
  for (int page = 0; page < 5; ++page) {
    EXPECT_EQ(panel->pageIndex, page);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(panel->_pages[i]->activeSelf(), i == page) << page;
    EXPECT_EQ(Shown("PrevBtn"), page > 0) << page;
    EXPECT_EQ(Shown("NextBtn"), page < 4) << page;
    EXPECT_EQ(Shown("StartBtn"), page == 4) << page;
    EXPECT_EQ(panel->node()->Find("Panel/PageNumber")->GetComponent<engine::UIText>()->text,
              std::to_string(page + 1) + " / 5");
    Shoot("tutorial_page" + std::to_string(page + 1));
    if (page < 4) TapButton("NextBtn");
  }
  panel->Next();
  EXPECT_EQ(panel->pageIndex, 4);
  TapButton("PrevBtn");
  TapButton("PrevBtn");
  EXPECT_EQ(panel->pageIndex, 2);
  EXPECT_EQ(eng.sceneName(), "");
  for (int i = 0; i < 2; ++i) TapButton("NextBtn");
  TapButton("StartBtn");
  eng.Frame(kFrame);
  EXPECT_EQ(eng.sceneName(), "Build");
  EXPECT_EQ(HGameUI::GetPanel<BuildTutorialPanel>(), nullptr);
}

TEST_F(BuildTutorial, CloseLeavesTheSceneAndASecondOpenStartsAtTheFirstPage) {
  panel = HGameUI::ShowPanel<BuildTutorialPanel>();
  ASSERT_NE(panel, nullptr);
  eng.Frame(kFrame);
  TapButton("NextBtn");
  EXPECT_EQ(HGameUI::ShowPanel<BuildTutorialPanel>(), panel);  // shown again: the same panel, same page
  EXPECT_EQ(panel->pageIndex, 1);
  TapButton("CloseBtn");
  eng.Frame(kFrame);
  EXPECT_EQ(HGameUI::GetPanel<BuildTutorialPanel>(), nullptr);
  EXPECT_FALSE(eng.sceneLoadPending());
  panel = HGameUI::ShowPanel<BuildTutorialPanel>();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->pageIndex, 0);
}

}  // namespace
}  // namespace apsis::rewards
