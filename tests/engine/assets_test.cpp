/*
 * Pins down the cache with counted loaders: type and name together form the key, a loader runs
 * only on a miss, and dropping an entry leaves the asset to its other holders.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets.hpp"

namespace apsis::engine {
namespace {

struct Sound {
  std::string name;
};
struct Picture {
  std::string name;
};

TEST(AssetCache, LoadsOncePerTypeAndNameUntilCleared) {
  AssetCache cache;
  int loads = 0;
  auto load = [&](const char* name) {
    // name is captured by value because the loader outlives this call, while loads is shared by
    // reference so that the loaders count together.
    return [&loads, name] {
      ++loads;
      return std::make_shared<Sound>(Sound{name});
    };
  };
  const auto first = cache.Get<Sound>("Beep", load("Beep"));
  EXPECT_EQ(cache.Get<Sound>("Beep", load("other")), first);
  EXPECT_EQ(loads, 1);
  // The same name of another kind is another asset.
  auto picture = cache.Get<Picture>("Beep", [] { return std::make_shared<Picture>(Picture{"picture"}); });
  EXPECT_EQ(picture->name, "picture");
  EXPECT_EQ(cache.size(), 2u);

  // A missing asset is not remembered: it is looked for again.
  EXPECT_EQ(cache.Get<Sound>("Missing", [&] { ++loads; return std::shared_ptr<Sound>(); }), nullptr);
  EXPECT_EQ(cache.Get<Sound>("Missing", load("Missing"))->name, "Missing");
  // One load for Beep, one that found nothing and one that did.
  EXPECT_EQ(loads, 3);

  cache.Forget<Sound>("Missing");
  EXPECT_EQ(cache.Find<Sound>("Missing"), nullptr);
  EXPECT_NE(cache.Find<Picture>("Beep"), nullptr);

  cache.Clear();
  EXPECT_EQ(cache.Find<Sound>("Beep"), nullptr);
  const auto reloaded = cache.Get<Sound>("Beep", load("Beep"));
  // first is still held, so its address cannot be reused and the pointers must differ.
  EXPECT_NE(reloaded, first);
  EXPECT_EQ(first->name, "Beep") << "holders keep their copy";
}

}  // namespace
}  // namespace apsis::engine
