#pragma once
// A reaction wheel: its torque adds to its vessel's rotation authority.
#include <string>
#include <vector>

#include "flight/module.hpp"
#include "flight/vessel_modules.hpp"

namespace apsis {

class TorqueModule : public Module, public TorqueKind {
 public:
  FloatValueHolder torque;
  bool showParametersDescription = true;

  bool IsSorted() const override { return true; }
  std::vector<SaveVariable> SaveVariables() override { return {&torque}; }
  std::vector<std::string> DescriptionVariables() const override;

  float Torque() const override { return torque.floatValue(); }
  // Listener of `torque`: the vessel sums its wheels again.
  void Torque(float newTorque);
};

}  // namespace apsis
