#pragma once
// Weak references to scene objects: a Handle reads as empty once its object is destroyed.
#include <cstdint>
#include <type_traits>

namespace apsis::engine {

class Object;

namespace detail {
// Shared by an object and its handles; main-thread only, so the count is not atomic.
struct LifeBlock {
  Object* object;
  uint32_t refs;
};
}  // namespace detail

// Base of nodes and components. Not copyable: identity matters to handles and references.
class Object {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  detail::LifeBlock* lifeBlock() const;

 protected:
  // Handles read as empty from here on; called before teardown so callbacks see the object as gone.
  void Expire();

 private:
  friend class Engine;
  mutable detail::LifeBlock* life_ = nullptr;
  bool expired_ = false;
};

template <typename T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* object) : block_(object ? object->lifeBlock() : nullptr) {
    if (block_) ++block_->refs;
  }
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Handle(const Handle<U>& other) : Handle(other.get()) {}
  Handle(const Handle& other) : block_(other.block_) {
    if (block_) ++block_->refs;
  }
  Handle(Handle&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
  Handle& operator=(Handle other) noexcept {
    std::swap(block_, other.block_);
    return *this;
  }
  ~Handle() { Release(); }

  T* get() const { return block_ && block_->object ? static_cast<T*>(block_->object) : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Handle& o) const { return get() == o.get(); }
  bool operator==(const T* o) const { return get() == o; }
  void reset() {
    Release();
    block_ = nullptr;
  }

 private:
  void Release() {
    if (block_ && --block_->refs == 0) delete block_;
  }
  detail::LifeBlock* block_ = nullptr;
};

}  // namespace apsis::engine
