#pragma once
// One value from a start number and a chain of values, each added or multiplied in order:
// Out = ((In ∘ modifiers[0]) ∘ modifiers[1]) … Calculate is the listener of every modifier that is a
// table entry.
#include <vector>

#include "flight/module.hpp"

namespace apsis {

class LinkModule : public Module {
 public:
  enum class Type { Multiply = 0, Add = 1 };

  float In = 0;
  std::vector<FloatValueHolder> modifiers;
  std::vector<Type> types;  // one per modifier
  FloatValueHolder Out;

  // Listener: recomputes Out (the argument is not used). Modifiers without a type are skipped with a
  // logged line.
  void Calculate(float);
  std::vector<SaveVariable> SaveVariables() override { return {&modifiers, &Out}; }

 private:
  bool reported_ = false;
};

class ControlModule : public Module {
 public:
  bool IsSorted() const override { return true; }
};

}  // namespace apsis
