#pragma once
// Layer names: "Default" is 0; other names are registered once and keep their number for the run.
#include <string>
#include <string_view>

namespace apsis::engine {

constexpr int kMaxLayers = 32;

namespace layers {
// The number of name, registering it when new; -1 when all 32 are taken.
int Register(std::string_view name);
// -1 for an unknown name.
int FromName(std::string_view name);
// Empty for an unregistered number.
const std::string& Name(int layer);
inline unsigned Mask(int layer) { return layer >= 0 && layer < kMaxLayers ? 1u << layer : 0u; }
}  // namespace layers

}  // namespace apsis::engine
