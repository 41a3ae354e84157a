/*
 * Keeps the scene tree and its lazily computed world transforms. A node is owned by its parent's
 * children_ or, without a parent, by the engine's roots_, so moving it means moving its unique_ptr
 * between those lists. The setters shown change a field and then call Touch or TouchHierarchy,
 * which put a new stamp on the node and its ancestors. A change that moves the node also marks its
 * subtree dirty, and worldMatrix recomputes on the next read. The engine is notified after the
 * fields are in place.
 */
#include "engine/node.hpp"

#include <algorithm>

#include "engine/engine.hpp"
#include "engine/layers.hpp"
#include "engine/log.hpp"

namespace apsis::engine {

Node::Node(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

Node::~Node() { Expire(); }

Node* Node::Create(std::string name, Node* parent) {
  Engine& engine = parent ? parent->engine() : Engine::Current();
  // The constructor is private, so std::make_unique cannot be used here.
  std::unique_ptr<Node> owned(new Node(engine, std::move(name)));
  Node* n = owned.get();
  n->parent_ = parent;
  if (parent) {
    // activeSelf_ starts true, so the parent's state alone decides this flag.
    n->activeInHierarchy_ = parent->activeInHierarchy_;
    parent->children_.push_back(std::move(owned));
  } else {
    engine.roots_.push_back(std::move(owned));
  }
  n->Touch(true);
  engine.NotifyNodeCreated(n);
  return n;
}

Engine& Component::engine() const { return node_->engine(); }

const std::string& Component::name() const { return node_->name(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Before Attach there is no node to stamp, and the flag is just stored.
  if (node_) {
    node_->TouchHierarchy();
    node_->engine().RefreshLive(this);
  }
}

void Node::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  Touch(false);
  engine_->NodeActiveChanged(this);
}

void Node::SetLayer(int layer) {
  // An out-of-range layer is ignored without a message.
  if (layer < 0 || layer >= kMaxLayers || layer == layer_) return;
  layer_ = layer;
  Touch(false);
}

Node* Node::root() {
  Node* n = this;
  while (n->parent_) n = n->parent_;
  return n;
}

int Node::siblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : engine_->roots_;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return int(i);
  return -1;
}

void Node::SetSiblingIndex(int index) {
  auto& list = parent_ ? parent_->children_ : engine_->roots_;
  int from = siblingIndex();
  if (from < 0) return;
  int to = std::clamp(index, 0, int(list.size()) - 1);
  if (from == to) return;
  auto owned = std::move(list[from]);
  list.erase(list.begin() + from);
  // index means the place in the finished list: moving A to 2 in [A, B, C] erases it first, then
  // inserts at the end of [B, C], giving [B, C, A].
  list.insert(list.begin() + to, std::move(owned));
  TouchHierarchy();
}

bool Node::IsDescendantOf(const Node* ancestor) const {
  for (const Node* n = parent_; n; n = n->parent_)
    if (n == ancestor) return true;
  return false;
}

void Node::SetParent(Node* parent, bool keepWorldPose) {
  if (parent == parent_) return;
  // Either case would close a loop in the parent chain, and the walks that follow parent_ up to
  // null would not end.
  if (parent == this || (parent && parent->IsDescendantOf(this))) {
    LogError("Cannot move \"{}\" under itself", name_);
    return;
  }
  // Read while parent_ is still the old one; a dirty matrix computed later would use the new
  // parent.
  Affine world = worldMatrix();
  Node* old = parent_;
  std::unique_ptr<Node> owned = engine_->Detach(this);
  parent_ = parent;
  (parent ? parent->children_ : engine_->roots_).push_back(std::move(owned));
  if (keepWorldPose) {
    // world = parent * local, so local = inverse(parent) * world. Position, rotation and scale
    // cannot hold shear, so a turned node under an unevenly scaled parent may not keep its exact
    // shape.
    Affine local = parent ? parent->worldMatrix().Inverse() * world : world;
    position_ = local.t;
    rotation_ = local.RotationDeg();
    scale_ = local.Scale();
  }
  // Touch below climbs from the new parent, so the chain that lost the node needs its own stamp.
  if (old) old->TouchHierarchy();
  Touch(true);
  // The node may be gone once NodeActiveChanged returns; the handle is tested before this is used
  // again.
  Handle<Node> alive(this);
  engine_->NodeActiveChanged(this);
  if (alive) engine_->NotifyParentChanged(this);
}

Node* Node::FindChild(std::string_view name) const {
  for (auto& c : children_)
    if (c->name_ == name) return c.get();
  return nullptr;
}

Node* Node::Find(std::string_view path) const {
  const Node* n = this;
  while (n && !path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    // Empty parts are skipped, so "/A//B" finds the same node as "A/B", and an empty path gives
    // this node.
    n = part.empty() ? n : n->FindChild(part);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Node*>(n);
}

Node* Node::FindByIndexPath(std::span<const int> path) const {
  const Node* n = this;
  for (int i : path) {
    if (i < 0 || size_t(i) >= n->children_.size()) return nullptr;
    n = n->children_[i].get();
  }
  return const_cast<Node*>(n);
}

std::string Node::Path() const {
  std::string out = name_;
  for (const Node* n = parent_; n; n = n->parent_) out = n->name_ + "/" + out;
  return out;
}

void Node::SetLocalPosition(Vec3 p) {
  position_ = p;
  Touch(true);
}

void Node::SetLocalRotation(Real degrees) {
  rotation_ = degrees;
  Touch(true);
}

void Node::SetLocalScale(Vec3 s) {
  scale_ = s;
  Touch(true);
}

void Node::SetLocalPose(Vec3 p, Real degrees) {
  position_ = p;
  rotation_ = degrees;
  Touch(true);
}

// Recomputes up the parent chain as far as the first clean matrix. The reference is to the cached
// member, so a later recomputation changes what it shows.
const Affine& Node::worldMatrix() const {
  if (worldDirty_) {
    world_ = parent_ ? parent_->worldMatrix() * localMatrix() : localMatrix();
    worldDirty_ = false;
  }
  return world_;
}

void Node::SetWorldPosition(Vec3 p) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Node::SetWorldRotation(Real degrees) {
  if (!parent_) return SetLocalRotation(degrees);
  // Under a mirrored parent a local turn shows as the opposite turn in the world.
  const Affine& p = parent_->worldMatrix();
  Real parentRotation = p.RotationDeg();
  // With the parent at 30 degrees and 90 wanted, the local angle is 60, or -60 under a mirrored
  // parent.
  SetLocalRotation(p.Determinant() < 0 ? parentRotation - degrees : degrees - parentRotation);
}

// Descendants get dirty matrices but keep their own transformVersion_; to notice a moved ancestor,
// its stamp must be compared too.
void Node::Touch(bool worldChanged) {
  transformVersion_ = engine_->NextStamp();
  if (worldChanged) MarkWorldDirty();
  for (Node* n = this; n; n = n->parent_) n->hierarchyVersion_ = transformVersion_;
}

void Node::TouchHierarchy() {
  uint64_t stamp = engine_->NextStamp();
  for (Node* n = this; n; n = n->parent_) n->hierarchyVersion_ = stamp;
}

// A clean node has clean ancestors (computing it cleaned them), so a dirty node's subtree is already
// dirty and the walk stops there.
void Node::MarkWorldDirty() {
  if (worldDirty_) return;
  worldDirty_ = true;
  for (auto& c : children_) c->MarkWorldDirty();
}

// Reads the parent's stored flag, so after a change parents must be updated before their children.
void Node::UpdateActiveInHierarchy() {
  activeInHierarchy_ = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
}

Component* Node::AddComponent(std::unique_ptr<Component> component, uint32_t phaseMask) {
  Component* raw = component.get();
  Attach(std::move(component), phaseMask);
  return raw;
}

void Node::Attach(std::unique_ptr<Component> component, uint32_t phaseMask) {
  Component* c = component.get();
  // Set before ComponentAttached, so the component can already reach its node and engine there.
  c->node_ = this;
  c->phaseMask_ = phaseMask;
  components_.push_back(std::move(component));
  TouchHierarchy();
  engine_->ComponentAttached(c);
}

}  // namespace apsis::engine
