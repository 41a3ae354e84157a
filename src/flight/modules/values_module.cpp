/*
 * Loads a part's value table, resolves the named listeners and carries changes to them. Start
 * wires the listeners and then announces the present values; after that SetValue stores a changed
 * value and calls Notify. A listener may write another entry, as Recalculate can through a link's
 * output, so Notify can be entered again before it has returned. WireListeners has to run before
 * Notify, because it sizes cycleReported_ to the table.
 */
#include "flight/modules/values_module.hpp"

#include "engine/json.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/registry.hpp"
#include "flight/part.hpp"

namespace apsis {

namespace {
// One counter for all tables, so a chain of listeners that passes through several modules is
// measured as a whole.
int g_depth = 0;  // propagation runs on the main thread only

std::string PartName(const engine::Component& c) { return c.node() ? c.node()->name() : std::string("?"); }
}  // namespace

bool ValuesModule::Holder::MethodRefHolder::ReadField(const engine::Json& j, MethodRefHolder& out,
                                                      const engine::RefResolver* refs) {
  if (!j.is_object()) return false;
  if (auto c = j.find("component"); c != j.end()) engine::ReadFieldValue(*c, out.component, refs);
  engine::ReadJson(j, "methodName", out.methodName);
  return true;
}

bool ValuesModule::Holder::ReadField(const engine::Json& j, Holder& out, const engine::RefResolver* refs) {
  if (!j.is_object()) return false;
  engine::ReadJson(j, "name", out.name);
  engine::ReadJson(j, "floatValue", out.floatValue);
  // A stored NaN equals nothing, so SetValue would take even a repeated NaN for a change.
  if (!std::isfinite(out.floatValue)) out.floatValue = 0;
  if (auto m = j.find("methodsHolder"); m != j.end()) engine::ReadFieldValue(*m, out.methodsHolder, refs);
  return true;
}

bool ValuesModule::Link::ReadField(const engine::Json& j, Link& out, const engine::RefResolver* refs) {
  if (!j.is_object()) return false;
  if (auto a = j.find("a"); a != j.end()) FloatValueHolder::ReadField(*a, out.a, refs);
  if (auto b = j.find("b"); b != j.end()) FloatValueHolder::ReadField(*b, out.b, refs);
  if (auto o = j.find("output"); o != j.end()) FloatValueHolder::ReadField(*o, out.output, refs);
  int op = 0;
  // A missing or unknown operation leaves out.operation as it was.
  if (engine::ReadJson(j, "operation", op)) {
    if (op == 0 || op == 1) out.operation = static_cast<Type>(op);
    else engine::LogInfo("Values link operation {} is neither Add (0) nor Multiply (1); Add is used", op);
  }
  return true;
}

void ValuesModule::WireListeners() {
  const engine::Registry& reg = engine::Registry::Get();
  for (size_t i = 0; i < values.size(); ++i) {
    Holder& h = values[i];
    // Cleared first, so wiring again does not call a listener twice.
    h.updateDelegate.clear();
    for (const auto& m : h.methodsHolder) {
      engine::Component* c = m.component.get();
      const engine::ComponentType* type = c ? reg.TypeOf(*c) : nullptr;
      const engine::OperationInfo* op = type ? type->FindOperation(m.methodName) : nullptr;
      // Only operations taking a float are accepted, since Notify passes a float. A refused
      // listener does not stop the others of the entry.
      if (!op || op->arg != engine::ArgKind::Float) {
        engine::LogInfo("{}: value entry {} ({}): no operation {}(float) on {}; listener skipped", PartName(*this), i,
                        h.name, m.methodName, type ? type->name : std::string("a missing component"));
        continue;
      }
      h.updateDelegate.push_back({c, op});
    }
    h.hasValidDelegate = !h.updateDelegate.empty();
  }
  // Must match the table's size, as Notify indexes it by entry. Wiring again also lets a cycle be
  // reported anew.
  cycleReported_.assign(values.size(), false);
  wired_ = true;
}

void ValuesModule::Start() {
  // All entries are wired before the first call, because a listener of entry 0 may already write
  // entry 3.
  WireListeners();
  for (size_t i = 0; i < values.size(); ++i)
    if (values[i].hasValidDelegate) Notify(static_cast<int>(i), values[i].floatValue);
}

void ValuesModule::SetValue(int index, float value) {
  if (!HasEntry(index)) return;
  Holder& h = values[static_cast<size_t>(index)];
  // Besides saving calls, this ends a loop of listeners as soon as its values settle, before the
  // depth limit is reached.
  if (h.floatValue == value) return;
  // Stored before the listeners run, so one that reads the entry sees the new value.
  h.floatValue = value;
  if (h.hasValidDelegate) Notify(index, value);
}

void ValuesModule::Notify(int index, float value) {
  // With the limit at 32, 32 nested calls run and the 33rd stops here. The entry keeps its new
  // value; only its listeners are not told. The error is logged once per entry until the next
  // wiring.
  if (g_depth >= kMaxPropagationDepth) {
    if (!cycleReported_[static_cast<size_t>(index)]) {
      cycleReported_[static_cast<size_t>(index)] = true;
      engine::LogError("{}: value listeners form a cycle through entry {} ({}); propagation stopped", PartName(*this),
                       index, values[static_cast<size_t>(index)].name);
    }
    return;
  }
  ++g_depth;
  // Listeners do not change the table's shape; re-reading the size keeps the loop safe if one does.
  const size_t count = values[static_cast<size_t>(index)].updateDelegate.size();
  for (size_t k = 0; k < count && k < values[static_cast<size_t>(index)].updateDelegate.size(); ++k) {
    const Holder::Listener& l = values[static_cast<size_t>(index)].updateDelegate[k];
    if (engine::Component* c = l.target.get()) l.operation->call(*c, engine::OpArg::Float(value));
  }
  --g_depth;
}

void ValuesModule::Recalculate(float) {
  // Table order matters: a later link can read the entry an earlier one has just written, such as
  // 2 * 3 = 6 and then 6 + 1 = 7.
  for (Link& link : links) {
    float a = link.a.floatValue(), b = link.b.floatValue();
    link.output.SetFloatValue(link.operation == Link::Type::Multiply ? a * b : a + b);
  }
}

}  // namespace apsis
