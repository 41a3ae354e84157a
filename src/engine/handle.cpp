#include "engine/handle.hpp"

namespace apsis::engine {

detail::LifeBlock* Object::lifeBlock() const {
  if (expired_) {
    // Handles made during teardown share one block that never frees and always reads empty.
    static detail::LifeBlock dead{nullptr, 1u << 30};
    return &dead;
  }
  if (!life_) life_ = new detail::LifeBlock{const_cast<Object*>(this), 1};
  return life_;
}

void Object::Expire() {
  expired_ = true;
  if (!life_) return;
  life_->object = nullptr;
  if (--life_->refs == 0) delete life_;
  life_ = nullptr;
}

Object::~Object() { Expire(); }

}  // namespace apsis::engine
