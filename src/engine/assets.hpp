#pragma once
// The one cache of loaded assets: textures, shaders, materials, sounds, templates, UI layouts and
// the game's own kinds (part template facts), each kept under its type and name so it is read once.
// Clear() ends the lifetime of everything cached (tests between cases, a tool that points the data
// folder elsewhere); holders of a shared_ptr keep their copy, raw pointers handed out (templates)
// are void after it.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>

namespace apsis::engine {

class AssetCache {
 public:
  // The cached T under name, else load()'s result, which is kept unless it is null (so a missing
  // asset is looked for again next time).
  template <typename T>
  std::shared_ptr<T> Get(std::string_view name, const std::function<std::shared_ptr<T>()>& load) {
    const Key key{std::type_index(typeid(T)), std::string(name)};
    if (auto it = items_.find(key); it != items_.end()) return std::static_pointer_cast<T>(it->second);
    std::shared_ptr<T> loaded = load();
    if (loaded) items_.emplace(key, loaded);
    return loaded;
  }
  // The cached T under name, or null; nothing is loaded.
  template <typename T>
  std::shared_ptr<T> Find(std::string_view name) const {
    auto it = items_.find(Key{std::type_index(typeid(T)), std::string(name)});
    return it == items_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
  }

  // Drops one asset, so the next Get loads it afresh (a file the player may have replaced).
  template <typename T>
  void Forget(std::string_view name) {
    items_.erase(Key{std::type_index(typeid(T)), std::string(name)});
  }
  void Clear() { items_.clear(); }
  size_t size() const { return items_.size(); }

 private:
  using Key = std::pair<std::type_index, std::string>;
  std::map<Key, std::shared_ptr<void>> items_;
};

// The program's cache.
AssetCache& Assets();

}  // namespace apsis::engine
