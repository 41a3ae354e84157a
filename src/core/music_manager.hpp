#pragma once
// The music switch of the reward panels' menu. Its state is the store's "music" (1 on, 0 off),
// applied every frame to the master volume and to which of the two switch faces shows.
#include "engine/component.hpp"
#include "engine/handle.hpp"

namespace apsis {
namespace engine {
class Node;
class Registry;
}  // namespace engine

class MusicManager : public engine::Behaviour {
 public:
  static constexpr const char* kStoreKey = "music";
  engine::Handle<engine::Node> music_on;
  engine::Handle<engine::Node> music_off;

  void setMusic(int num);
  void Awake() override;
  // Other stored values change nothing.
  void Update() override;

  static void RegisterType(engine::Registry& registry);
};

}  // namespace apsis
