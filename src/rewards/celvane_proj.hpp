#pragma once
// The reward layer's architecture: created on first use, lives for the whole process.
#include "rewards/architecture.hpp"

namespace apsis::rewards {

class CelvaneProj : public Architecture {
 public:
  static CelvaneProj& Interface();
  // Forgets the architecture, so the next Interface reads the store afresh (tests).
  static void Reset();

 private:
  CelvaneProj();
};

}  // namespace apsis::rewards
