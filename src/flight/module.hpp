#pragma once
// The base of every part behaviour. A module sits on its part's root object beside the Part, lists the
// value holders it saves (SaveVariables) and is restored from a Module::Save by Load. Saved floats are
// written as shortest round-trip decimal text with a point, whatever the locale; flags as "True"/"False".
#include <string>
#include <variant>
#include <vector>

#include "engine/component.hpp"
#include "engine/json_fields.hpp"
#include "flight/value_holders.hpp"

namespace apsis {

class Part;

class Module : public engine::Behaviour {
 public:
  // One saved value object: a float holder, a list of them (one entry each) or a flag.
  using SaveVariable = std::variant<FloatValueHolder*, std::vector<FloatValueHolder>*, BoolValueHolder*>;

  struct Save {
    std::string moduleName;  // the module's registered type name, e.g. "EngineModule"
    std::vector<std::string> valuesList;

    Save() = default;
    Save(std::string moduleName, const std::vector<SaveVariable>& variablesToSave);
  };

  // The Part on the same object, found when the module wakes.
  Part* part = nullptr;

  virtual std::vector<SaveVariable> SaveVariables() { return {}; }
  // Lines for the part's description in the build scene.
  virtual std::vector<std::string> DescriptionVariables() const { return {}; }
  // Whether the vessel files the module into a per-kind list.
  virtual bool IsSorted() const { return false; }
  // The part was used (tapped, or triggered by another part).
  virtual void OnPartUsed() {}
  // The part was restored from a save.
  virtual void OnPartLoaded() {}

  // Restores the save variables in order. A missing, unparsable or non-finite entry keeps the value
  // the module has (the scene template's); a flag is true only for the exact text "True".
  void Load(const Save& loadedSave);

  void Awake() override;

  // The text forms of saved values (also used by the validator and the save code).
  static std::string EncodeFloat(float value);
  // Locale-independent; surrounding blanks and a leading '+' are accepted. Non-finite or out-of-range
  // values do not parse.
  static bool ParseFloat(const std::string& text, float& out);
};

const engine::JsonFields<Module::Save>& JsonFieldsOf(const Module::Save*);

}  // namespace apsis
