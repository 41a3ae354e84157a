#pragma once
// The build tutorial: a few pages on building, launching, steering, staging and reaching orbit,
// turned with previous and next; start on the last page opens the build scene (or, opened from
// there, goes back to the design).
#include <vector>

#include "engine/handle.hpp"
#include "rewards/panels/reward_panels.hpp"

namespace apsis::rewards {

class BuildTutorialPanel : public BasePanel {
 public:
  APSIS_PANEL_NAME(BuildTutorialPanel)
  static void RegisterType(engine::Registry& registry);

  std::vector<engine::Handle<engine::Node>> _pages;  // set in the layout
  int pageIndex = 0;

  void InitPanel() override;
  void Next();
  void Prev();
  void Close() { ClosePanel(); }
  void StartBuilding();
  int pageCount() const { return static_cast<int>(_pages.size()); }

  // Desktop: ← / → turn the pages, Enter is next (start on the last page), Esc closes.
  void Update() override;

 private:
  void UpdateView();
};

}  // namespace apsis::rewards
