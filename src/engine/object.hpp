#pragma once
// The object model in one include: nodes, components, behaviours, handles and the engine loop.
//
// How systems hook in: physics, rendering, input and audio each derive from EngineSystem
// (engine/system.hpp) and are added with Engine::AddSystem<T>(). The core calls, every frame:
//
//   BeginFrame (poll input) → work posted from other threads → Start of behaviours waiting for it
//   → per physics step (0.02 s of game time, at most maxStepsPerFrame per frame):
//        behaviours' FixedUpdate → PhysicsStep(dt) → AfterPhysicsStep (dispatch contact reports)
//   → Update → scheduled calls (Invoke) → LateUpdate → deferred destroys
//   → Render → behaviours' EndOfFrame → EndFrame → a scene switch requested during the frame.
//
// Systems learn of object changes through the EngineSystem notifications (component enabled,
// disabled, destroyed; node created, activated, re-parented, destroyed) and can poll cheap change
// stamps: Node::transformVersion() for the node itself and Node::hierarchyVersion() for anything in
// its subtree. Components that belong to a system (colliders, renderers) derive from Component and
// use Awake/OnEnable/OnDisable/OnDestroy to register with it; behaviours derive from Behaviour.
#include "engine/component.hpp"
#include "engine/engine.hpp"
#include "engine/handle.hpp"
#include "engine/layers.hpp"
#include "engine/math.hpp"
#include "engine/node.hpp"
#include "engine/system.hpp"
