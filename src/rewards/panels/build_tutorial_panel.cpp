/*
 * Turns the tutorial's pages by keeping one index and redrawing everything from it. Each move
 * changes pageIndex within the page count and then calls UpdateView, which activates that page and
 * sets the buttons and the page number. Keys run the same methods as the layout's buttons.
 */
#include "rewards/panels/build_tutorial_panel.hpp"

#include <algorithm>
#include <string>

#include "core/ref.hpp"
#include "engine/input/keys.hpp"
#include "engine/node.hpp"
#include "engine/registry.hpp"
#include "engine/ui/ui_text.hpp"

namespace apsis::rewards {

void BuildTutorialPanel::RegisterType(engine::Registry& registry) {
  registry.Register<BuildTutorialPanel>("BuildTutorialPanel")
      .Field("_pages", &BuildTutorialPanel::_pages)
      .Op("Next", &BuildTutorialPanel::Next)
      .Op("Prev", &BuildTutorialPanel::Prev)
      .Op("Close", &BuildTutorialPanel::Close)
      .Op("StartBuilding", &BuildTutorialPanel::StartBuilding);
}

void BuildTutorialPanel::InitPanel() {
  pageIndex = 0;
  UpdateView();
}

void BuildTutorialPanel::Next() {
  if (pageIndex < pageCount() - 1) ++pageIndex;
  UpdateView();
}

void BuildTutorialPanel::Prev() {
  if (pageIndex > 0) --pageIndex;
  UpdateView();
}

void BuildTutorialPanel::StartBuilding() {
  ClosePanel();
  // Opened from the build scene, the panel goes back to the design being edited.
  if (Ref::currentScene != Ref::SceneType::Build) Ref::LoadScene(Ref::SceneType::Build);
}

void BuildTutorialPanel::Update() {
  namespace keys = engine::keys;
  // Returns at once, since Close destroys the panel and a later key should not act on it.
  if (UseKey(keys::kEscape)) return Close();
  if (UseKey(keys::kLeft)) Prev();
  if (UseKey(keys::kRight)) Next();
  // With no pages, 0 >= -1 holds and the key starts building, matching the start button.
  if (UseKey(keys::kReturn) || UseKey(keys::kSpace)) pageIndex >= pageCount() - 1 ? StartBuilding() : Next();
}

void BuildTutorialPanel::UpdateView() {
  const int count = pageCount();
  // The inner max keeps the upper bound at 0 when there are no pages; std::clamp is undefined with
  // bounds 0 and -1.
  pageIndex = std::clamp(pageIndex, 0, std::max(0, count - 1));
  for (int i = 0; i < count; ++i)
    if (_pages[i]) _pages[i]->SetActive(i == pageIndex);
  if (engine::Node* prev = Element("Panel/PrevBtn")) prev->SetActive(pageIndex > 0);
  if (engine::Node* next = Element("Panel/NextBtn")) next->SetActive(pageIndex < count - 1);
  if (engine::Node* start = Element("Panel/StartBtn")) start->SetActive(count == 0 || pageIndex == count - 1);
  if (auto* number = Label("Panel/PageNumber"))
    number->text = std::to_string(pageIndex + 1) + " / " + std::to_string(std::max(count, 1));
}

}  // namespace apsis::rewards
