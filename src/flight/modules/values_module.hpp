#pragma once
// A part's table of named float values. Float holders of the part's modules that refer to an entry
// read and write it; each entry has listeners, operations of the part's components taking one float,
// called in order with the new value whenever the entry changes. Links compute entries from others.
//
// Listeners are resolved once, when the module starts (component and operation looked up in the type
// table), and then called directly. Propagation is synchronous and depth first; a chain of listeners
// deeper than kMaxPropagationDepth is a cycle: it is stopped there with a logged line.
#include <string>
#include <vector>

#include "engine/handle.hpp"
#include "flight/module.hpp"
#include "orbit/double3.hpp"

namespace apsis::engine {
struct OperationInfo;
}

namespace apsis {

class ValuesModule : public Module {
 public:
  static constexpr int kMaxPropagationDepth = 32;

  struct Holder {
    struct MethodRefHolder {
      engine::Handle<engine::Component> component;  // a component of the part
      std::string methodName;  // its operation taking one float
      static bool ReadField(const engine::Json& j, MethodRefHolder& out, const engine::RefResolver* refs);
    };
    struct Listener {
      engine::Handle<engine::Component> target;
      const engine::OperationInfo* operation = nullptr;
    };

    std::string name;
    float floatValue = 0;
    Color label;
    bool hasValidDelegate = false;
    std::vector<Listener> updateDelegate;
    std::vector<MethodRefHolder> methodsHolder;

    static bool ReadField(const engine::Json& j, Holder& out, const engine::RefResolver* refs);
  };

  struct Link {
    enum class Type { Add = 0, Multiply = 1 };
    FloatValueHolder a;
    FloatValueHolder b;
    Type operation = Type::Add;
    FloatValueHolder output;
    static bool ReadField(const engine::Json& j, Link& out, const engine::RefResolver* refs);
  };

  std::vector<Holder> values;
  std::vector<Link> links;

  // Wires every entry's listeners and calls each once with the entry's value.
  void Start() override;

  // Listener: runs the links in order (the argument is not used).
  void Recalculate(float);

  // Writes entry index (inside the table) and runs its listeners when the value changed.
  void SetValue(int index, float value);
  bool HasEntry(int index) const { return index >= 0 && index < static_cast<int>(values.size()); }

  // Resolves methodsHolder into listeners (done by Start; callable again after the table changed).
  void WireListeners();

 private:
  void Notify(int index, float value);
  bool wired_ = false;
  std::vector<bool> cycleReported_;
};

}  // namespace apsis
