/*
 * Runs the main menu's scene changes, quit question and setting toggles. Start dims the resume
 * label if there is nothing to resume, writes the labels without a click and opens the tutorial
 * when Ref::openTutorial asks for it. Each toggle stores its new value first and then calls
 * UpdateSettingText, which reads the settings back, so the labels follow what is stored. Update
 * deals with Esc alone, which either cancels an open warning or asks about quitting.
 */
#include "core/main_menu.hpp"

#include <string>

#include "core/custom_event.hpp"
#include "core/localization_manager.hpp"
#include "core/menu_keyboard.hpp"
#include "core/menu_manager.hpp"
#include "core/ref.hpp"
#include "core/saving_settings.hpp"
#include "core/input_controller.hpp"
#include "engine/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/node.hpp"
#include "engine/registry.hpp"
#include "engine/store.hpp"
#include "engine/ui/ui_text.hpp"
#include "planets/asset_loader.hpp"

namespace apsis {
namespace {

using Saving::SettingKey;

void SetLabel(const engine::Handle<engine::UIText>& label, std::string_view prefix, bool set, std::string_view whenSet,
              std::string_view whenNot) {
  if (!label) return;
  // The parts are translated separately, so each can match a whole table line; the colon is added
  // afterwards. A set disableMusic gives "音乐: 关闭" in Chinese.
  label->text = Tr(prefix) + ": " + Tr(set ? whenSet : whenNot);
}

}  // namespace

void MainMenu::RegisterType(engine::Registry& registry) {
  registry.Register<MainMenu>("MainMenu")
      .Field("resumeButtonText", &MainMenu::resumeButtonText)
      .Field("disableMusicText", &MainMenu::disableMusicText)
      .Field("disableSoundText", &MainMenu::disableSoundText)
      .Field("disableScreenRotationText", &MainMenu::disableScreenRotationText)
      .Field("disable60fpsText", &MainMenu::disable60fpsText)
      .Field("infiniteFuelText", &MainMenu::infiniteFuelText)
      .Field("noDragText", &MainMenu::noDragText)
      .Field("unbreakablePartsText", &MainMenu::unbreakablePartsText)
      .Field("noGravityText", &MainMenu::noGravityText)
      .Field("languageText", &MainMenu::languageText)
      .Field("openTutorial", &MainMenu::openTutorial)
      .Op("ResumeGame", &MainMenu::ResumeGame)
      .Op("BuildNewRocket", &MainMenu::BuildNewRocket)
      .Op("OpenBuildTutorial", &MainMenu::OpenBuildTutorial)
      .Op("QuitApplication", &MainMenu::QuitApplication)
      .Op("AskToQuit", &MainMenu::AskToQuit)
      .Op("Toggle60fps", &MainMenu::Toggle60fps)
      .Op("ToggleScreenRotation", &MainMenu::ToggleScreenRotation)
      .Op("ToggleMusic", &MainMenu::ToggleMusic)
      .Op("ToggleSound", &MainMenu::ToggleSound)
      .Op("ToggleInfiniteFuel", &MainMenu::ToggleInfiniteFuel)
      .Op("ToggleNoDrag", &MainMenu::ToggleNoDrag)
      .Op("ToggleUnbreakableParts", &MainMenu::ToggleUnbreakableParts)
      .Op("ToggleNoGravity", &MainMenu::ToggleNoGravity)
      .Op("ToggleLanguage", &MainMenu::ToggleLanguage)
      .Op("ExportResoures", &MainMenu::ExportResoures);
}

bool MainMenu::CanResumeGame() {
  // A world whose every vessel is gone has nothing to resume: the flight would open on empty ground.
  return Ref::worldHasMainVessel && Ref::worldHasMainVessel();
}

void MainMenu::Start() {
  if (!CanResumeGame() && resumeButtonText) resumeButtonText->color = {1, 1, 1, kDimmedAlpha};
  // False keeps the click sound from playing just because the menu opened.
  UpdateSettingText(false);
  if (Ref::openTutorial) {
    OpenBuildTutorial();
    // Cleared so that one request opens the tutorial once, not at every later visit to the menu.
    Ref::openTutorial = false;
  }
  AssetLoader::ExportPlanets();
}

void MainMenu::Update() {
  engine::Input& input = engine::Input::Main();
  if (!input.GetKeyDown(engine::keys::kEscape)) return;
  // An open warning takes precedence: Esc cancels it, and the return keeps the same press from
  // asking about quitting.
  if (MenuManager::main && MenuManager::main->warningOpen()) {
    if (input.UseKeyDown(engine::keys::kEscape)) MenuManager::main->CancelWarning();
    return;
  }
  // A panel over the menu takes Esc for itself.
  const auto* keyboard = node()->GetComponent<MenuKeyboard>();
  // A menu without a MenuKeyboard counts as uncovered. UseKeyDown comes last in the condition, so
  // the press is claimed only when this menu acts on it.
  if ((!keyboard || keyboard->Reachable()) && input.UseKeyDown(engine::keys::kEscape)) AskToQuit();
}

void MainMenu::ResumeGame() {
  // The label's alpha doubles as the "nothing to resume" flag. The exact comparison works because
  // Start assigns the same constant, so fading this label by other means would defeat it. With no
  // label bound the game scene loads unconditionally.
  if (resumeButtonText && resumeButtonText->color.a == kDimmedAlpha) return;
  Ref::LoadScene(Ref::SceneType::Game);
}

void MainMenu::BuildNewRocket() {
  engine::Store& store = engine::Store::Main();
  if (store.GetInt(kFirstPlayGame) != 0) {
    Ref::LoadScene(Ref::SceneType::Build);
    return;
  }
  // Stored and flushed before the tutorial opens, so quitting in the middle of it still counts as
  // the first play, and the next press goes straight to building.
  store.SetInt(kFirstPlayGame, 1);
  store.Flush();
  OpenBuildTutorial();
}

// The layout's event opens the tutorial panel; a menu without one goes straight to building.
void MainMenu::OpenBuildTutorial() {
  if (openTutorial && !openTutorial->customEvent.empty())
    openTutorial->InvokeEvenets();
  else
    Ref::LoadScene(Ref::SceneType::Build);
}

void MainMenu::QuitApplication() { engine::Engine::Current().Quit(); }

void MainMenu::AskToQuit() {
  // The texts are Chinese table entries that ShowWarning translates. The callback captures this
  // menu and runs after a delay, so the menu must still exist then. The null cancel callback means
  // that the window just closes.
  MenuManager::ShowWarning("要退出游戏吗？", {560, 300}, "退出", [this] { QuitApplication(); }, "取消", nullptr, 240);
}

// The setting must change before the labels are written, since UpdateSettingText loads it again;
// the other toggles follow the same order.
void MainMenu::Toggle60fps() {
  Saving::ToggleSetting(SettingKey::disable60fps);
  UpdateSettingText(true);
}
void MainMenu::ToggleScreenRotation() {
  Saving::ToggleSetting(SettingKey::disableAutoRotate);
  UpdateSettingText(true);
}
void MainMenu::ToggleMusic() {
  Saving::ToggleSetting(SettingKey::disableMusic);
  UpdateSettingText(true);
}
void MainMenu::ToggleSound() {
  Saving::ToggleSetting(SettingKey::disableSound);
  UpdateSettingText(true);
}
void MainMenu::ToggleInfiniteFuel() {
  Saving::ToggleSetting(SettingKey::infiniteFuel);
  UpdateSettingText(true);
}
void MainMenu::ToggleNoDrag() {
  Saving::ToggleSetting(SettingKey::noDrag);
  UpdateSettingText(true);
}
void MainMenu::ToggleUnbreakableParts() {
  Saving::ToggleSetting(SettingKey::unbreakableParts);
  UpdateSettingText(true);
}
void MainMenu::ToggleNoGravity() {
  Saving::ToggleSetting(SettingKey::noGravity);
  UpdateSettingText(true);
}

void MainMenu::ToggleLanguage() {
  LocalizationManager& loc = LocalizationManager::GetInstance();
  // Any code other than "zh" switches to Chinese, so an unexpected stored language still leads
  // back to a known one.
  loc.setLang(std::string(loc.language == LocalizationManager::chinese ? LocalizationManager::english
                                                                       : LocalizationManager::chinese));
  // These labels are composed here and do not poll the language, so they have to be rewritten
  // after the switch.
  UpdateSettingText(true);
}

void MainMenu::ExportResoures() { AssetLoader::ExportPlanets(); }

void MainMenu::UpdateSettingText(bool playSound) {
  // Without an input controller the labels are still written, but no sound, music or frame rate
  // call is made.
  InputController* input = Ref::inputController.get();
  if (input && playSound) input->PlayClickSound(kClickVolume);
  const bool noMusic = Saving::LoadSetting(SettingKey::disableMusic);
  const bool noSound = Saving::LoadSetting(SettingKey::disableSound);
  const bool fps30 = Saving::LoadSetting(SettingKey::disable60fps);
  if (input) {
    // These calls take no argument; the values loaded above serve only the labels.
    input->SetEnableSound();
    input->SetEnableMusic();
    input->SetFps();
  }
  // Auto-rotation takes effect at the next flight scene start.
  SetLabel(disableMusicText, "音乐", noMusic, "关闭", "开启");
  SetLabel(disableSoundText, "音效", noSound, "关闭", "开启");
  SetLabel(disable60fpsText, "帧率", fps30, "30", "60");
  SetLabel(disableScreenRotationText, "屏幕自动旋转", Saving::LoadSetting(SettingKey::disableAutoRotate), "关闭", "开启");
  // From here on a set flag reads "开启", because it switches the named effect on. The flags above
  // disable something, so there a set flag reads "关闭": noDrag set gives "无空气阻力: 开启", disableSound
  // set gives "音效: 关闭".
  SetLabel(infiniteFuelText, "无限燃料", Saving::LoadSetting(SettingKey::infiniteFuel), "开启", "关闭");
  SetLabel(noDragText, "无空气阻力", Saving::LoadSetting(SettingKey::noDrag), "开启", "关闭");
  SetLabel(unbreakablePartsText, "无损耗部件", Saving::LoadSetting(SettingKey::unbreakableParts), "开启", "关闭");
  SetLabel(noGravityText, "无重力", Saving::LoadSetting(SettingKey::noGravity), "开启", "关闭");
  const bool chinese = LocalizationManager::GetInstance().language == LocalizationManager::chinese;
  // Names the language in use, not the one that the button would switch to.
  SetLabel(languageText, "语言", chinese, "中文", "英文");
}

}  // namespace apsis
