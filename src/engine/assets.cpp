/*
 * Holds the program's one asset cache, created on the first call.
 */
#include "engine/assets.hpp"

namespace apsis::engine {

AssetCache& Assets() {
  static AssetCache cache;
  return cache;
}

}  // namespace apsis::engine
