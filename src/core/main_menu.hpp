#pragma once
// The main menu scene's controller: resume the saved flight, build a new rocket (the tutorial
// first, once), quit, and the setting toggles with their labels; the language switch; planet
// export. Esc asks before quitting.
#include "engine/component.hpp"
#include "engine/handle.hpp"

namespace apsis {
namespace engine {
class Registry;
class UIText;
}  // namespace engine
class CustomEvent;

class MainMenu : public engine::Behaviour {
 public:
  // The resume label's alpha while there is nothing to resume; also what the button tests.
  static constexpr float kDimmedAlpha = 0.5f;
  static constexpr float kClickVolume = 0.6f;
  static constexpr const char* kFirstPlayGame = "FirstPlayGame";

  engine::Handle<engine::UIText> resumeButtonText;
  engine::Handle<engine::UIText> disableMusicText;
  engine::Handle<engine::UIText> disableSoundText;
  engine::Handle<engine::UIText> disableScreenRotationText;
  engine::Handle<engine::UIText> disable60fpsText;
  engine::Handle<engine::UIText> infiniteFuelText;
  engine::Handle<engine::UIText> noDragText;
  engine::Handle<engine::UIText> unbreakablePartsText;
  engine::Handle<engine::UIText> noGravityText;
  engine::Handle<engine::UIText> languageText;
  engine::Handle<CustomEvent> openTutorial;

  // Whether the current world's persistent save holds a vessel to fly on with.
  static bool CanResumeGame();

  void ResumeGame();
  void BuildNewRocket();
  // The build tutorial panel, through openTutorial; its start button opens the build scene.
  void OpenBuildTutorial();
  void QuitApplication();
  // Esc: a confirm/cancel window before quitting.
  void AskToQuit();
  void Toggle60fps();
  void ToggleScreenRotation();
  void ToggleMusic();
  void ToggleSound();
  void ToggleInfiniteFuel();
  void ToggleNoDrag();
  void ToggleUnbreakableParts();
  void ToggleNoGravity();
  // Chinese ↔ English, shown at once.
  void ToggleLanguage();
  void ExportResoures();

  // Applies sound, music and frame rate and writes every label in the current language.
  void UpdateSettingText(bool playSound);

  void Start() override;
  void Update() override;

  static void RegisterType(engine::Registry& registry);
};

}  // namespace apsis
