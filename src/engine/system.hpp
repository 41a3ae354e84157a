#pragma once
// Engine systems (input, physics, rendering, audio) plug into the loop through this interface; the
// core calls the hooks at fixed points of each frame and tells systems about object changes, so a
// system keeps its own tables (bodies, draw lists) without the core knowing of it.
#include <string>

namespace apsis::engine {

class Engine;
class Node;
class Component;

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;

  // Frame order (see Engine::Frame): BeginFrame, posted work, starts, then per physics step [behaviours' FixedUpdate,
  // PhysicsStep, AfterPhysicsStep], then Update, timers, LateUpdate, deferred destroys, Render,
  // behaviours' EndOfFrame, EndFrame, and a requested scene switch.
  virtual void BeginFrame(Engine&) {}
  virtual void PhysicsStep(Engine&, float /*dt*/) {}
  virtual void AfterPhysicsStep(Engine&) {}
  virtual void Render(Engine&) {}
  virtual void EndFrame(Engine&) {}

  // A component became enabled on an active node, or stopped being so (each after the component's own
  // OnEnable / OnDisable).
  virtual void OnComponentEnabled(Component&) {}
  virtual void OnComponentDisabled(Component&) {}
  // Just before the component is deleted.
  virtual void OnComponentDestroyed(Component&) {}
  virtual void OnNodeCreated(Node&) {}
  // Just before the node is deleted; its components and its subtree were reported first.
  virtual void OnNodeDestroyed(Node&) {}
  virtual void OnNodeActiveChanged(Node&, bool /*activeInHierarchy*/) {}
  virtual void OnNodeParentChanged(Node&) {}
  // After the new scene was built, before its behaviours start.
  virtual void OnSceneLoaded(Engine&, const std::string& /*scene*/) {}
};

}  // namespace apsis::engine
