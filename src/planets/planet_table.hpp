#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "planets/planet.hpp"

namespace apsis {

// The loaded bodies by key (file name without extension), owning them; iteration follows the
// order in which they were added.
class PlanetTable {
 public:
  // False (and nothing added) when the key is taken.
  bool Add(std::string key, std::unique_ptr<Planet> planet) {
    if (index_.contains(key)) return false;
    index_.emplace(key, planet.get());
    keys_.push_back(std::move(key));
    order_.push_back(std::move(planet));
    return true;
  }
  Planet* Find(std::string_view key) const {
    auto it = index_.find(std::string(key));
    return it == index_.end() ? nullptr : it->second;
  }
  bool Contains(std::string_view key) const { return Find(key) != nullptr; }
  // Drops the body of key (nothing when there is none); the others keep their order.
  void Remove(const std::string& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return;
    const Planet* planet = it->second;
    index_.erase(it);
    for (size_t i = 0; i < order_.size(); ++i)
      if (order_[i].get() == planet) {
        order_.erase(order_.begin() + long(i));
        keys_.erase(keys_.begin() + long(i));
        break;
      }
  }
  const std::string& KeyAt(size_t i) const { return keys_[i]; }
  size_t size() const { return order_.size(); }
  bool empty() const { return order_.empty(); }
  void clear() {
    index_.clear();
    keys_.clear();
    order_.clear();
  }

  class Iterator {
   public:
    explicit Iterator(std::vector<std::unique_ptr<Planet>>::const_iterator it) : it_(it) {}
    Planet* operator*() const { return it_->get(); }
    Iterator& operator++() {
      ++it_;
      return *this;
    }
    bool operator==(const Iterator&) const = default;

   private:
    std::vector<std::unique_ptr<Planet>>::const_iterator it_;
  };
  Iterator begin() const { return Iterator(order_.begin()); }
  Iterator end() const { return Iterator(order_.end()); }

 private:
  std::unordered_map<std::string, Planet*> index_;
  std::vector<std::string> keys_;
  std::vector<std::unique_ptr<Planet>> order_;
};

}  // namespace apsis
