#pragma once
// Polls the platform's events at the start of every frame into Input::Main().
#include "engine/system.hpp"

namespace apsis::engine {

class InputSystem : public EngineSystem {
 public:
  void BeginFrame(Engine& engine) override;
};

}  // namespace apsis::engine
