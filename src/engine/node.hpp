#pragma once
// A scene object: name, active flag, layer, ordered children, a local transform (position, rotation
// about z in degrees, scale that may be negative for mirroring) and its components.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/component.hpp"
#include "engine/handle.hpp"
#include "engine/math.hpp"

namespace apsis::engine {

class Engine;

class Node final : public Object {
 public:
  // A new active node under parent (a scene root when parent is null) in the current engine.
  static Node* Create(std::string name, Node* parent = nullptr);
  ~Node() override;

  Engine& engine() const { return *engine_; }
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  int layer() const { return layer_; }
  void SetLayer(int layer);

  // A scene root so marked is kept across scene switches (the flag of a child has no effect).
  bool survivesSceneSwitch() const { return survives_; }
  void SetSurvivesSceneSwitch(bool survives) { survives_ = survives; }

  bool destroyPending() const { return destroyPending_; }

  // --- hierarchy ---
  Node* parent() const { return parent_; }
  Node* root();
  size_t childCount() const { return children_.size(); }
  Node* child(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
  int siblingIndex() const;
  void SetSiblingIndex(int index);
  bool IsDescendantOf(const Node* ancestor) const;
  // Moves the node under parent (null: a scene root), at the end of its children. With keepWorldPose
  // the local transform is recomputed so the node stays where it is in the world.
  void SetParent(Node* parent, bool keepWorldPose = true);
  // "A/B/C" below this node; the first child of each name is taken.
  Node* Find(std::string_view path) const;
  Node* FindChild(std::string_view name) const;
  // Child indices from this node; null when any index is out of range.
  Node* FindByIndexPath(std::span<const int> path) const;
  std::string Path() const;

  // --- transform ---
  Vec3 localPosition() const { return position_; }
  Real localRotation() const { return rotation_; }
  Vec3 localScale() const { return scale_; }
  void SetLocalPosition(Vec3 p);
  void SetLocalRotation(Real degrees);
  void SetLocalScale(Vec3 s);
  void SetLocalPose(Vec3 p, Real degrees);

  const Affine& worldMatrix() const;
  Affine localMatrix() const { return Affine::FromTRS(position_, rotation_, scale_); }
  Vec3 worldPosition() const { return worldMatrix().t; }
  Real worldRotation() const { return worldMatrix().RotationDeg(); }
  Vec3 lossyScale() const { return worldMatrix().Scale(); }
  void SetWorldPosition(Vec3 p);
  void SetWorldRotation(Real degrees);
  Vec3 TransformPoint(Vec3 local) const { return worldMatrix().Point(local); }
  Vec3 InverseTransformPoint(Vec3 world) const { return worldMatrix().Inverse().Point(world); }
  Vec3 TransformDirection(Vec3 local) const { return worldMatrix().Direction(local); }
  Vec3 InverseTransformDirection(Vec3 world) const { return worldMatrix().Inverse().Direction(world); }

  // Change stamps from one engine-wide counter, so "changed since I last looked" is a comparison.
  // transformVersion: this node's local transform, parent, active state or layer changed.
  // hierarchyVersion: that, or a component added, enabled, disabled or removed, here or anywhere below.
  uint64_t transformVersion() const { return transformVersion_; }
  uint64_t hierarchyVersion() const { return hierarchyVersion_; }

  // --- components ---
  template <typename T, typename... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c), PhaseMaskOf<T>());
    return raw;
  }
  // For factories that know the phase mask of what they made.
  Component* AddComponent(std::unique_ptr<Component> component, uint32_t phaseMask);

  std::span<const std::unique_ptr<Component>> components() const { return components_; }

  template <typename T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <typename T>
  void GetComponents(std::vector<T*>& out) const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    GetComponents(out);
    return out;
  }
  // This node first, then each parent up to the root.
  template <typename T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (const Node* n = this; n; n = n->parent_)
      if (includeInactive || n->activeInHierarchy_)
        if (auto* t = n->GetComponent<T>()) return t;
    return nullptr;
  }
  // This node and its descendants in depth-first order (children in order).
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& c : children_)
      if (auto* t = c->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <typename T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents(out);
    for (auto& c : children_) c->GetComponentsInChildren(out, includeInactive);
  }
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    GetComponentsInChildren(out, includeInactive);
    return out;
  }

 private:
  friend class Engine;
  friend class Component;
  explicit Node(Engine& engine, std::string name);

  void Attach(std::unique_ptr<Component> component, uint32_t phaseMask);
  void Touch(bool worldChanged);
  void TouchHierarchy();
  void MarkWorldDirty();
  void UpdateActiveInHierarchy();

  Engine* engine_;
  std::string name_;
  Node* parent_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Vec3 position_{};
  Real rotation_ = 0;
  Vec3 scale_{1, 1, 1};
  mutable Affine world_{};
  mutable bool worldDirty_ = true;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool survives_ = false;
  bool destroyPending_ = false;
  bool tearingDown_ = false;
  int layer_ = 0;
  uint64_t transformVersion_ = 0;
  uint64_t hierarchyVersion_ = 0;
};

}  // namespace apsis::engine
