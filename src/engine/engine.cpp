#include "engine/engine.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/log.hpp"

namespace apsis::engine {
namespace {
Engine* g_current = nullptr;

constexpr int kFixed = 0, kUpdate = 1, kLate = 2, kEnd = 3;
constexpr uint32_t kPhaseBits[kFramePhaseCount] = {kPhaseFixedUpdate, kPhaseUpdate, kPhaseLateUpdate,
                                                    kPhaseEndOfFrame};
using PhaseFn = void (Behaviour::*)();
constexpr PhaseFn kPhaseFns[kFramePhaseCount] = {&Behaviour::FixedUpdate, &Behaviour::Update,
                                                  &Behaviour::LateUpdate, &Behaviour::EndOfFrame};
}  // namespace

Engine::Engine() : previous_(g_current) { g_current = this; }

Engine::~Engine() {
  while (!roots_.empty()) DestroyNodeNow(roots_.back().get());
  systems_.clear();
  if (g_current == this) g_current = previous_;
}

Engine* Engine::CurrentOrNull() { return g_current; }

Engine& Engine::Current() {
  if (!g_current) {
    // Tools that build objects without setting up an engine get one for the whole run.
    static Engine fallback;
    return fallback;
  }
  return *g_current;
}

Node* Engine::FindRoot(std::string_view name) const {
  for (auto& r : roots_)
    if (r->name() == name) return r.get();
  return nullptr;
}

Node* Engine::Find(std::string_view path) const {
  size_t slash = path.find('/');
  Node* root = FindRoot(path.substr(0, slash));
  if (!root || slash == std::string_view::npos) return root;
  return root->Find(path.substr(slash + 1));
}

// ---------------------------------------------------------------- lifecycle

void Engine::NotifyNodeCreated(Node* n) {
  EachSystem([&](EngineSystem& s) { s.OnNodeCreated(*n); });
}

void Engine::NotifyParentChanged(Node* n) {
  EachSystem([&](EngineSystem& s) { s.OnNodeParentChanged(*n); });
}

void Engine::ComponentAttached(Component* c) {
  if (batchDepth_ > 0) {
    c->deferred_ = true;
    batchPending_.emplace_back(c);
    return;
  }
  RefreshLive(c);
}

void Engine::RefreshLive(Component* c) {
  if (c->deferred_ || !c->node_) return;
  Node* n = c->node_;
  if (n->activeInHierarchy_ && !c->awoken_ && !n->tearingDown_) {
    c->awoken_ = true;
    Handle<Component> alive(c);
    c->Awake();
    if (!alive) return;
  }
  bool live = c->awoken_ && c->enabled_ && n->activeInHierarchy_ && !n->tearingDown_;
  if (live == c->live_) return;
  if (live)
    GoLive(c);
  else
    GoDead(c);
}

void Engine::GoLive(Component* c) {
  c->live_ = true;
  if (auto* b = dynamic_cast<Behaviour*>(c)) {
    for (int p = 0; p < kFramePhaseCount; ++p)
      if (c->phaseMask_ & kPhaseBits[p]) AddToPhase(p, b);
    if (!b->started_) {
      if (c->phaseMask_ & kPhaseStart)
        QueueStart(b);
      else
        b->started_ = true;
    }
  }
  Handle<Component> alive(c);
  c->OnEnable();
  if (!alive) return;
  EachSystem([&](EngineSystem& s) { s.OnComponentEnabled(*c); });
}

void Engine::GoDead(Component* c) {
  c->live_ = false;
  if (auto* b = dynamic_cast<Behaviour*>(c)) {
    for (int p = 0; p < kFramePhaseCount; ++p) RemoveFromPhase(p, b);
    UnqueueStart(b);
  }
  c->OnDisable();
  EachSystem([&](EngineSystem& s) { s.OnComponentDisabled(*c); });
}

void Engine::NodeActiveChanged(Node* n) {
  bool was = n->activeInHierarchy_;
  n->UpdateActiveInHierarchy();
  if (was == n->activeInHierarchy_) return;
  // Index loops: callbacks may add components or children, or destroy this node or an ancestor.
  Handle<Node> alive(n);
  for (size_t i = 0; alive && i < n->components_.size(); ++i) RefreshLive(n->components_[i].get());
  if (!alive) return;
  EachSystem([&](EngineSystem& s) { s.OnNodeActiveChanged(*n, n->activeInHierarchy_); });
  for (size_t i = 0; alive && i < n->children_.size(); ++i) NodeActiveChanged(n->children_[i].get());
}

Engine::CreationBatch::CreationBatch(Engine& engine) : engine_(engine) { ++engine_.batchDepth_; }

Engine::CreationBatch::~CreationBatch() {
  if (--engine_.batchDepth_ > 0) return;
  std::vector<Handle<Component>> pending;
  pending.swap(engine_.batchPending_);
  for (auto& h : pending)
    if (Component* c = h.get()) {
      c->deferred_ = false;
      engine_.RefreshLive(c);
    }
}

// ---------------------------------------------------------------- phase lists

void Engine::AddToPhase(int phase, Behaviour* b) {
  auto& list = phases_[phase];
  if (b->phaseSlot_[phase] >= 0) return;
  b->phaseSlot_[phase] = int32_t(list.items.size());
  list.items.push_back(b);
}

void Engine::RemoveFromPhase(int phase, Behaviour* b) {
  int32_t slot = b->phaseSlot_[phase];
  if (slot < 0) return;
  b->phaseSlot_[phase] = -1;
  auto& list = phases_[phase];
  if (list.iterating) {
    list.items[slot] = nullptr;
    list.holes = true;
    return;
  }
  Behaviour* last = list.items.back();
  list.items[slot] = last;
  if (last && last != b) last->phaseSlot_[phase] = slot;
  list.items.pop_back();
}

void Engine::Compact(int phase) {
  auto& list = phases_[phase];
  size_t j = 0;
  for (size_t i = 0; i < list.items.size(); ++i)
    if (Behaviour* b = list.items[i]) {
      b->phaseSlot_[phase] = int32_t(j);
      list.items[j++] = b;
    }
  list.items.resize(j);
  list.holes = false;
}

void Engine::RunPhase(int phase) {
  auto& list = phases_[phase];
  PhaseFn fn = kPhaseFns[phase];
  list.iterating = true;
  // Behaviours enabled during the phase join it next time.
  const size_t count = list.items.size();
  for (size_t i = 0; i < count; ++i)
    if (Behaviour* b = list.items[i]) (b->*fn)();
  list.iterating = false;
  if (list.holes) Compact(phase);
}

void Engine::QueueStart(Behaviour* b) {
  if (b->startSlot_ >= 0) return;
  int q = b->startsFirst_ ? 0 : 1;
  b->startSlot_ = int32_t(startQueue_[q].size()) * 2 + q;
  startQueue_[q].push_back(b);
}

void Behaviour::SetStartsFirst(bool first) {
  if (startsFirst_ == first) return;
  bool queued = startSlot_ >= 0;
  if (queued) engine().UnqueueStart(this);
  startsFirst_ = first;
  if (queued) engine().QueueStart(this);
}

void Engine::UnqueueStart(Behaviour* b) {
  if (b->startSlot_ < 0) return;
  startQueue_[b->startSlot_ & 1][b->startSlot_ >> 1] = nullptr;
  b->startSlot_ = -1;
}

// Starts-first behaviours run before every other waiting one, also those queued during this pass.
void Engine::RunStarts() {
  size_t next[2] = {0, 0};
  for (;;) {
    int q = next[0] < startQueue_[0].size() ? 0 : next[1] < startQueue_[1].size() ? 1 : -1;
    if (q < 0) break;
    Behaviour* b = startQueue_[q][next[q]++];
    if (!b) continue;
    startQueue_[q][next[q] - 1] = nullptr;
    b->startSlot_ = -1;
    b->started_ = true;
    b->Start();
  }
  startQueue_[0].clear();
  startQueue_[1].clear();
}

// ---------------------------------------------------------------- destruction

void Engine::Destroy(Node* node) {
  if (!node || node->destroyPending_ || node->tearingDown_) return;
  node->destroyPending_ = true;
  destroyQueue_.emplace_back(node);
}

void Engine::Destroy(Component* component) {
  if (!component || component->destroyPending_) return;
  component->destroyPending_ = true;
  destroyQueue_.emplace_back(component);
}

void Engine::DestroyImmediate(Node* node) {
  if (node && !node->tearingDown_) DestroyNodeNow(node);
}

void Engine::DestroyImmediate(Component* component) {
  if (component) DestroyComponentNow(component);
}

void Engine::FlushDestroys() {
  for (size_t i = 0; i < destroyQueue_.size(); ++i) {
    Object* o = destroyQueue_[i].get();
    if (!o) continue;
    if (auto* n = dynamic_cast<Node*>(o))
      DestroyImmediate(n);
    else if (auto* c = dynamic_cast<Component*>(o))
      DestroyComponentNow(c);
  }
  destroyQueue_.clear();
}

std::unique_ptr<Node> Engine::Detach(Node* n) {
  auto& list = n->parent_ ? n->parent_->children_ : roots_;
  // From the back: whoever empties a large parent newest first pays nothing per child.
  for (size_t i = list.size(); i-- > 0;)
    if (list[i].get() == n) {
      std::unique_ptr<Node> owned = std::move(list[i]);
      list.erase(list.begin() + long(i));
      return owned;
    }
  return nullptr;
}

void Engine::TearDownComponents(Node* n) {
  n->tearingDown_ = true;
  for (size_t i = 0; i < n->components_.size(); ++i) {
    Component* c = n->components_[i].get();
    if (c->live_) GoDead(c);
  }
  for (size_t i = 0; i < n->children_.size(); ++i) TearDownComponents(n->children_[i].get());
}

void Engine::DestroyNodeNow(Node* n) {
  // Everything below is disabled first, then destroyed, so OnDestroy never sees a half-live subtree.
  TearDownComponents(n);
  DestroyTree(n);
  Node* parent = n->parent_;
  std::unique_ptr<Node> owned = Detach(n);
  owned.reset();
  if (parent) parent->TouchHierarchy();
}

// Index loops: an OnDestroy may still add components or children; those go the same way.
void Engine::DestroyTree(Node* node) {
  node->tearingDown_ = true;
  for (size_t i = 0; i < node->components_.size(); ++i) {
    Component* c = node->components_[i].get();
    if (c->expired_) continue;  // destroyed on its own during this teardown
    if (c->live_) GoDead(c);
    // One whose own destruction took the node along is finished here, without a second OnDestroy.
    const bool destroying = std::exchange(c->destroying_, true);
    if (c->awoken_ && !destroying) c->OnDestroy();
    if (auto* b = dynamic_cast<Behaviour*>(c); b && b->invoked_) CancelInvokes(b);
    EachSystem([&](EngineSystem& s) { s.OnComponentDestroyed(*c); });
    c->Expire();
  }
  for (size_t i = 0; i < node->children_.size(); ++i) DestroyTree(node->children_[i].get());
  EachSystem([&](EngineSystem& s) { s.OnNodeDestroyed(*node); });
  node->Expire();
}

// OnDisable and OnDestroy may destroy the component again or its whole node; whatever finishes
// first does the work once.
void Engine::DestroyComponentNow(Component* c) {
  if (c->destroying_) return;
  Node* n = c->node_;
  Handle<Component> alive(c);
  if (c->live_) GoDead(c);
  if (!alive || c->destroying_) return;
  c->destroying_ = true;
  if (c->awoken_) c->OnDestroy();
  if (!alive) return;
  if (auto* b = dynamic_cast<Behaviour*>(c); b && b->invoked_) CancelInvokes(b);
  EachSystem([&](EngineSystem& s) { s.OnComponentDestroyed(*c); });
  c->Expire();
  // A node being torn down walks its list by index; it frees the component with itself.
  if (n->tearingDown_) return;
  auto& list = n->components_;
  auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
  if (it != list.end()) {
    std::unique_ptr<Component> owned = std::move(*it);
    list.erase(it);
  }
  n->TouchHierarchy();
}

// ---------------------------------------------------------------- scenes

void Engine::RegisterScene(std::string name, std::function<void()> build) {
  for (auto& s : scenes_)
    if (s.first == name) {
      s.second = std::move(build);
      return;
    }
  sceneOrder_.push_back(name);
  scenes_.emplace_back(std::move(name), std::move(build));
}

bool Engine::HasScene(std::string_view name) const {
  return std::any_of(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.first == name; });
}

bool Engine::LoadScene(std::string_view name) {
  if (!HasScene(name)) {
    LogError("Unknown scene \"{}\"", name);
    return false;
  }
  pendingScene_ = std::string(name);
  return true;
}

int Engine::AddSceneLoadedListener(std::function<void(const std::string&)> listener) {
  sceneListeners_.emplace_back(nextListenerId_, std::move(listener));
  return nextListenerId_++;
}

void Engine::RemoveSceneLoadedListener(int id) {
  std::erase_if(sceneListeners_, [id](auto& l) { return l.first == id; });
}

void Engine::ApplySceneLoad() {
  std::string name = std::move(pendingScene_);
  pendingScene_.clear();
  // Handles: an OnDestroy may take another leaving root along with it.
  std::vector<Handle<Node>> leaving;
  for (auto& r : roots_)
    if (!r->survives_) leaving.emplace_back(r.get());
  for (auto& n : leaving)
    if (n) DestroyNodeNow(n.get());
  sceneName_ = name;
  LogInfo("Loading scene {}", name);
  {
    CreationBatch batch(*this);
    for (auto& s : scenes_)
      if (s.first == name) {
        if (s.second) s.second();
        break;
      }
  }
  EachSystem([&](EngineSystem& s) { s.OnSceneLoaded(*this, name); });
  // A listener may add or remove listeners.
  auto listeners = sceneListeners_;
  for (auto& l : listeners) l.second(name);
}

// ---------------------------------------------------------------- scheduled calls

void Engine::Invoke(const void* owner, std::string_view key, double delay, std::function<void()> fn,
                    double interval, Clock clock) {
  CancelInvoke(owner, key);
  double now = clock == Clock::Game ? time_ : unscaledTime_;
  scheduled_.push_back(std::make_unique<Scheduled>(
      Scheduled{owner, std::string(key), now + std::max(0.0, delay), std::max(0.0, interval), clock,
                std::move(fn)}));
}

void Engine::CancelInvoke(const void* owner, std::string_view key) {
  for (auto& s : scheduled_)
    if (s->owner == owner && s->key == key) s->cancelled = true;
}

void Engine::CancelInvokes(const void* owner) {
  for (auto& s : scheduled_)
    if (s->owner == owner) s->cancelled = true;
}

bool Engine::IsInvoking(const void* owner, std::string_view key) const {
  return std::any_of(scheduled_.begin(), scheduled_.end(),
                     [&](auto& s) { return !s->cancelled && s->owner == owner && s->key == key; });
}

void Engine::RunScheduled() {
  // Entries are only marked while calls run (a call may schedule or cancel others) and swept after.
  const size_t count = scheduled_.size();
  for (size_t i = 0; i < count; ++i) {
    Scheduled* s = scheduled_[i].get();
    if (s->cancelled) continue;
    double now = s->clock == Clock::Game ? time_ : unscaledTime_;
    if (s->due > now + 1e-9) continue;
    if (s->interval > 0) {
      s->due += s->interval;
      if (s->due <= now) s->due = now + s->interval;
    } else {
      s->cancelled = true;
    }
    s->fn();
  }
  std::erase_if(scheduled_, [](auto& s) { return s->cancelled; });
}

void Behaviour::Invoke(std::string_view key, double delay, std::function<void()> fn) {
  invoked_ = true;
  engine().Invoke(this, key, delay, std::move(fn));
}

void Behaviour::InvokeRepeating(std::string_view key, double delay, double interval, std::function<void()> fn) {
  invoked_ = true;
  engine().Invoke(this, key, delay, std::move(fn), interval);
}

void Behaviour::CancelInvoke(std::string_view key) { engine().CancelInvoke(this, key); }

void Behaviour::CancelInvoke() { engine().CancelInvokes(this); }

bool Behaviour::IsInvoking(std::string_view key) const { return node() && engine().IsInvoking(this, key); }

// ---------------------------------------------------------------- the loop

void Engine::PostToMainThread(std::function<void()> fn) {
  std::lock_guard lock(postedMutex_);
  posted_.push_back(std::move(fn));
}

void Engine::RunPosted() {
  {
    std::lock_guard lock(postedMutex_);
    if (posted_.empty()) return;
    running_.swap(posted_);
  }
  for (auto& fn : running_) fn();
  running_.clear();
}

void Engine::Frame(double frameTime) {
  if (!pendingScene_.empty()) ApplySceneLoad();
  if (!(frameTime >= 0)) frameTime = 0;
  unscaledDeltaTime_ = float(frameTime);
  unscaledTime_ += frameTime;
  deltaTime_ = float(frameTime * timeScale_);
  time_ += frameTime * timeScale_;

  EachSystem([&](EngineSystem& s) { s.BeginFrame(*this); });
  RunPosted();
  RunStarts();

  accumulator_ += frameTime * timeScale_;
  stepsThisFrame_ = 0;
  while (accumulator_ + 1e-9 >= fixedDeltaTime_ && stepsThisFrame_ < maxSteps_) {
    inFixedStep_ = true;
    RunPhase(kFixed);
    EachSystem([&](EngineSystem& s) { s.PhysicsStep(*this, fixedDeltaTime_); });
    EachSystem([&](EngineSystem& s) { s.AfterPhysicsStep(*this); });
    inFixedStep_ = false;
    accumulator_ -= fixedDeltaTime_;
    ++stepsThisFrame_;
    RunStarts();
  }
  // A slow frame drops the backlog instead of spiralling into ever more steps.
  if (accumulator_ >= fixedDeltaTime_) accumulator_ = std::fmod(accumulator_, double(fixedDeltaTime_));
  if (accumulator_ < 0) accumulator_ = 0;

  RunPhase(kUpdate);
  RunScheduled();
  RunStarts();
  RunPhase(kLate);
  FlushDestroys();
  EachSystem([&](EngineSystem& s) { s.Render(*this); });
  RunPhase(kEnd);
  EachSystem([&](EngineSystem& s) { s.EndFrame(*this); });
  FlushDestroys();
  if (!pendingScene_.empty()) ApplySceneLoad();
  ++frameCount_;
}

void Engine::RunFrames(int count, double frameTime) {
  for (int i = 0; i < count; ++i) Frame(frameTime);
}

}  // namespace apsis::engine
