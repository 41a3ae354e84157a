/*
 * Forwards the frame-start hook to the shared Input, leaving the engine argument unused.
 */
#include "engine/input/input_system.hpp"

#include "engine/input/input.hpp"

namespace apsis::engine {

void InputSystem::BeginFrame(Engine&) { Input::Main().Poll(); }

}  // namespace apsis::engine
