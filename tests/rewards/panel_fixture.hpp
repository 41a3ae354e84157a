#pragma once
// Reward panels over a menu scene, with a hidden window's GL context so that each panel can be
// drawn in both languages, portrait and landscape, into build/render_tests/.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/localization_manager.hpp"
#include "core/menu_fixture.hpp"
#include "engine/render/image.hpp"
#include "engine/render/window.hpp"
#include "support/temp_folder.hpp"
#include "support/gl_window.hpp"

namespace apsis::rewards {

class PanelSceneTest : public MenuSceneTest {
 protected:
  static void SetUpTestSuite() {
    glWindow = testing::OpenHiddenGlWindow();
  }
  static void TearDownTestSuite() { glWindow.reset(); }
  void SetUp() override {
    user_ = std::make_unique<testing::ScopedUserDir>(folder_.path());
    LocalizationManager::ResetInstance();
    window = glWindow.get();
    MenuSceneTest::SetUp();
    if (render) render->presentWindow = false;
  }
  void TearDown() override { LocalizationManager::ResetInstance(); }
  void TapAt(engine::Node* node) {
    ASSERT_NE(node, nullptr);
    Tap(node->GetComponent<engine::UIRect>()->PixelPosition());
  }
  // build/render_tests/<name>_<lang>[_landscape].png; refresh sets the texts the code writes again
  // in the language just chosen.
  void Shoot(const std::string& name, const std::function<void()>& refresh = {}) {
    if (!glWindow) return;
    for (const char* lang : {"zh", "en"}) {
      LocalizationManager::GetInstance().setLang(lang);
      if (refresh) refresh();
      for (bool landscape : {false, true}) {
        const int w = landscape ? 1334 : 750, h = landscape ? 750 : 1334;
        engine::Screen::SetSize(w, h);
        eng.Frame(kFrame);
        const auto out = std::filesystem::path(APSIS_BINARY_DIR) / "render_tests";
        std::filesystem::create_directories(out);
        engine::WritePng(out / (name + "_" + lang + (landscape ? "_landscape" : "") + ".png"),
                         render->Capture(eng, w, h));
      }
    }
    LocalizationManager::GetInstance().setLang("zh");
    engine::Screen::SetSize(750, 1334);
    eng.Frame(kFrame);
  }

  testing::TempFolder folder_;
  std::unique_ptr<testing::ScopedUserDir> user_;
  static inline std::unique_ptr<engine::Window> glWindow;
};

}  // namespace apsis::rewards
