#pragma once
// The engine: scene roots, the frame loop with its fixed physics step, the game clock, scheduled
// calls, scenes and systems. One engine is current at a time (the program has one; each test makes
// its own), and Node::Create places new nodes in it.
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.hpp"
#include "engine/node.hpp"
#include "engine/system.hpp"

namespace apsis::engine {

enum class Clock { Game, Real };

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static Engine* CurrentOrNull();

  // --- scene roots ---
  std::span<const std::unique_ptr<Node>> roots() const { return roots_; }
  Node* FindRoot(std::string_view name) const;
  // "Root/Child/Grandchild" from the scene roots.
  Node* Find(std::string_view path) const;

  // --- destruction ---
  // Destroyed at the end of the frame (after LateUpdate); a handle reads as empty from then on.
  void Destroy(Node* node);
  void Destroy(Component* component);
  // Destroyed now. Do not destroy the behaviour whose phase is running.
  void DestroyImmediate(Node* node);
  void DestroyImmediate(Component* component);

  // --- systems ---
  template <typename T, typename... Args>
  T& AddSystem(Args&&... args) {
    auto s = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *s;
    systems_.push_back(std::move(s));
    return ref;
  }
  template <typename T>
  T* GetSystem() const {
    for (auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }

  // --- scenes ---
  void RegisterScene(std::string name, std::function<void()> build);
  bool HasScene(std::string_view name) const;
  const std::vector<std::string>& sceneNames() const { return sceneOrder_; }
  // Switches after the current frame (before the first frame when none ran yet). Objects not marked
  // to survive are destroyed, the scene is built, then scene-loaded listeners run, and the new
  // scene's behaviours start in the next frame. False for an unknown name.
  bool LoadScene(std::string_view name);
  const std::string& sceneName() const { return sceneName_; }
  bool sceneLoadPending() const { return !pendingScene_.empty(); }
  int AddSceneLoadedListener(std::function<void(const std::string&)> listener);
  void RemoveSceneLoadedListener(int id);

  // --- the loop ---
  // One frame of frameTime real seconds.
  void Frame(double frameTime);
  void RunFrames(int count, double frameTime);

  // --- clock ---
  // Game time advances by frame time × time scale; inside FixedUpdate, deltaTime is the step length.
  double time() const { return time_; }
  float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
  double unscaledTime() const { return unscaledTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale > 0 ? scale : 0; }
  float fixedDeltaTime() const { return fixedDeltaTime_; }
  void SetFixedDeltaTime(float dt) { if (dt > 0) fixedDeltaTime_ = dt; }
  int maxStepsPerFrame() const { return maxSteps_; }
  void SetMaxStepsPerFrame(int steps) { if (steps > 0) maxSteps_ = steps; }
  uint64_t frameCount() const { return frameCount_; }
  int stepsThisFrame() const { return stepsThisFrame_; }
  bool inFixedStep() const { return inFixedStep_; }

  // The frame rate the windowed loop aims at (0: as fast as presenting allows).
  int targetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps > 0 ? fps : 0; }
  // Asks the program to end after the current frame.
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // Work from other threads, run on the main thread at the start of the next frame, in posting
  // order. The only engine call that is safe from any thread.
  void PostToMainThread(std::function<void()> fn);

  // --- scheduled calls ---
  // Runs fn after delay seconds of the given clock, then every interval seconds when interval > 0.
  // (owner, key) identifies the call: a new one replaces it. Game-clock calls stop while time scale is
  // 0. Calls run after Update.
  void Invoke(const void* owner, std::string_view key, double delay, std::function<void()> fn,
              double interval = 0, Clock clock = Clock::Game);
  void CancelInvoke(const void* owner, std::string_view key);
  void CancelInvokes(const void* owner);
  bool IsInvoking(const void* owner, std::string_view key) const;

  // Components added while a batch is open wait until it closes for Awake/OnEnable, so a template's
  // fields and references are all in place first. Batches nest.
  class CreationBatch {
   public:
    explicit CreationBatch(Engine& engine);
    ~CreationBatch();
    CreationBatch(const CreationBatch&) = delete;
    CreationBatch& operator=(const CreationBatch&) = delete;

   private:
    Engine& engine_;
  };

  uint64_t NextStamp() { return ++stamp_; }

 private:
  friend class Node;
  friend class Component;
  friend class Behaviour;

  struct PhaseList {
    std::vector<Behaviour*> items;
    bool iterating = false;
    bool holes = false;
  };
  struct Scheduled {
    const void* owner;
    std::string key;
    double due;
    double interval;
    Clock clock;
    std::function<void()> fn;
    bool cancelled = false;
  };

  // By index: a system may add another while the hooks run.
  template <typename F>
  void EachSystem(F&& f) {
    for (size_t i = 0; i < systems_.size(); ++i) f(*systems_[i]);
  }

  // Lifecycle plumbing used by Node and Component.
  void ComponentAttached(Component* c);
  void RefreshLive(Component* c);
  void GoLive(Component* c);
  void GoDead(Component* c);
  void NodeActiveChanged(Node* n);
  void AddToPhase(int phase, Behaviour* b);
  void RemoveFromPhase(int phase, Behaviour* b);
  void QueueStart(Behaviour* b);
  void UnqueueStart(Behaviour* b);
  void RunStarts();
  void RunPhase(int phase);
  void Compact(int phase);
  void RunScheduled();
  void DestroyNodeNow(Node* n);
  void DestroyComponentNow(Component* c);
  void TearDownComponents(Node* n);
  void DestroyTree(Node* n);
  void FlushDestroys();
  void ApplySceneLoad();
  void RunPosted();
  std::unique_ptr<Node> Detach(Node* n);
  void NotifyNodeCreated(Node* n);
  void NotifyParentChanged(Node* n);

  std::vector<std::unique_ptr<Node>> roots_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  PhaseList phases_[kFramePhaseCount];
  std::vector<Behaviour*> startQueue_[2];  // [0] starts first
  std::vector<Handle<Object>> destroyQueue_;
  std::vector<Handle<Component>> batchPending_;
  int batchDepth_ = 0;
  std::vector<std::unique_ptr<Scheduled>> scheduled_;

  std::vector<std::pair<std::string, std::function<void()>>> scenes_;
  std::vector<std::string> sceneOrder_;
  std::string sceneName_;
  std::string pendingScene_;
  std::vector<std::pair<int, std::function<void(const std::string&)>>> sceneListeners_;
  int nextListenerId_ = 1;

  double time_ = 0, unscaledTime_ = 0, accumulator_ = 0;
  float deltaTime_ = 0, unscaledDeltaTime_ = 0, timeScale_ = 1, fixedDeltaTime_ = 0.02f;
  int maxSteps_ = 5, stepsThisFrame_ = 0;
  bool inFixedStep_ = false;
  uint64_t frameCount_ = 0;
  uint64_t stamp_ = 0;
  int targetFrameRate_ = 60;
  bool quitRequested_ = false;
  std::mutex postedMutex_;
  std::vector<std::function<void()>> posted_, running_;
  Engine* previous_ = nullptr;
};

// Shorthands on the current engine.
inline void Destroy(Node* node) { Engine::Current().Destroy(node); }
inline void Destroy(Component* component) { Engine::Current().Destroy(component); }
inline void DestroyImmediate(Node* node) { Engine::Current().DestroyImmediate(node); }
inline void DestroyImmediate(Component* component) { Engine::Current().DestroyImmediate(component); }

}  // namespace apsis::engine
