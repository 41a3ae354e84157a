/*
 * Loads the task states from the store and saves each one again when it changes. OnInit binds five
 * observables to their keys. Achieve and Raise then move a task forward through Set, whose
 * observer writes and flushes the new state.
 */
#include "engine/log.hpp"

#include "engine/store.hpp"
#include "rewards/celvane_proj.hpp"
#include "rewards/game_models.hpp"

namespace apsis::rewards {

void GameArchievementModel::Bind(Observable<int32_t>& value, const char* key) {
  auto& store = engine::Store::Main();
  int64_t stored = store.GetInt(key, kNotAchieved);
  // A state the game never writes (a damaged or edited store) grants nothing.
  if (stored < kNotAchieved || stored > kClaimed) {
    engine::LogInfo("{}: stored task state {} is not 0, 1 or 2, read as 0", key, stored);
    stored = kNotAchieved;
  }
  // This must come before Observe, since the assignment replaces the observers too; loading
  // therefore writes nothing back. The lambda captures key as a pointer, so the text must outlive
  // the observer, as OnInit's literals do.
  value = Observable<int32_t>(int32_t(stored));
  value.Observe([key](const int32_t& v) {
    engine::Store::Main().SetInt(key, v);
    engine::Store::Main().Flush();
  });
}

void GameArchievementModel::OnInit() {
  Bind(FirstLaunch, "FirstLaunch");
  Bind(Reach5KM, "Reach5KM");
  Bind(Reach10KM, "Reach10KM");
  Bind(Reach15KM, "Reach15KM");
  Bind(ReachLowOrbit, "ReachLowOrbit");
}

void GameArchievementModel::Achieve(Observable<int32_t>& task) {
  if (task.Value() == kNotAchieved) task.Set(kAchieved);
}

void GameArchievementModel::Raise(const std::string& task) {
  auto& tasks = CelvaneProj::Interface().GetModel<GameArchievementModel>();
  for (auto [name, value] : {std::pair{"Reach5KM", &tasks.Reach5KM}, std::pair{"Reach10KM", &tasks.Reach10KM},
                             std::pair{"Reach15KM", &tasks.Reach15KM}, std::pair{"ReachLowOrbit", &tasks.ReachLowOrbit}})
    if (task == name) Achieve(*value);
}

}  // namespace apsis::rewards
