#pragma once
// Many small pictures packed into one texture, so sprites that use them draw in one batch.
// Each picture gets a 2-pixel margin filled with its own edge pixels, so bilinear filtering never
// bleeds a neighbour in. Regions are pixel rectangles with the origin at the bottom left, the form
// sprite rects take.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math.hpp"
#include "engine/render/image.hpp"
#include "engine/render/texture.hpp"

namespace apsis::engine {

class TextureAtlas {
 public:
  // Pictures that do not fit into maxSize x maxSize are left out with a logged line.
  static std::unique_ptr<TextureAtlas> Pack(std::string name, const std::vector<std::pair<std::string, Image>>& images,
                                            int maxSize = 2048);

  const std::shared_ptr<Texture>& texture() const { return texture_; }
  // The picture's region in the atlas, null when it is not in it.
  const Rect* Find(std::string_view name) const;
  size_t size() const { return regions_.size(); }

 private:
  std::shared_ptr<Texture> texture_;
  std::vector<std::pair<std::string, Rect>> regions_;
};

}  // namespace apsis::engine
