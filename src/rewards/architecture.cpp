/*
 * Drops event listeners by id and runs the OnInit calls, models before systems, so a system can
 * use models already initialised.
 */
#include "rewards/architecture.hpp"

#include <algorithm>

namespace apsis::rewards {

void EventChannel::Unregister(Id id) {
  for (auto& [type, list] : listeners_)
    std::erase_if(list, [id](const Listener& l) { return l.id == id; });
}

void Architecture::InitAll() {
  for (const auto& type : modelOrder_) models_.at(type)->OnInit();
  for (const auto& type : systemOrder_) systems_.at(type)->OnInit(*this);
}

}  // namespace apsis::rewards
