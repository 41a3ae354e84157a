/*
 * Evaluates short switch expressions to a float by rewriting text. Evaluate strips the code, cuts
 * it into packets, replaces names by t, f or a number, joins neighbouring truth-value packets,
 * reduces each joined group to one letter and then walks the chain of conditions and values from
 * the left. Process, TryProcess and Check share it and differ in how they report failure: a log
 * line, a false return or a message. Evaluate keeps no state between calls; Process remembers what
 * it has logged behind a mutex.
 */
#include "parts/parser.hpp"

#include <algorithm>
#include <mutex>
#include <set>

#include "engine/log.hpp"
#include "engine/number_text.hpp"
#include "parts/part_data.hpp"

namespace apsis {
namespace {

// Bytes of multi-byte UTF-8 characters count as letters, so names in any script stay one packet.
bool IsLetter(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u >= 0x80;
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsGroupping(char c) { return c == '-' || c == '.'; }
// Minus and dot belong to names, so -0.5 stays one packet and the sign of a variable arrives
// attached to its name.
bool IsNameChar(char c) { return IsLetter(c) || IsDigit(c) || IsGroupping(c); }
// The letters t and f count because names have already been replaced when this is asked: a packet
// starting with one of them is then a truth value.
bool IsIfStatementChar(char c) {
  return c == 't' || c == 'f' || c == '|' || c == '&' || c == '!' || c == '(' || c == ')' || c == '=';
}

// The search goes on behind the inserted text, so one call does not match its own output:
// replacing && by & turns &&&& into &&.
void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
  size_t pos = 0;
  while ((pos = s.find(from, pos)) != std::string::npos) {
    s.replace(pos, from.size(), to);
    pos += to.size();
  }
}

// Within a pass the rows are applied from top to bottom, so negation and equality go before "and",
// and "and" before "or": t|t&f becomes t|f and then t.
constexpr std::pair<std::string_view, std::string_view> kReplacement[] = {
    {"!f", "t"},    {"!t", "f"},    {"t=t", "t"},  {"t=f", "f"},  {"f=t", "f"},  {"f=f", "t"},  {"t!=t", "f"},
    {"t!=f", "t"},  {"f!=t", "t"},  {"f!=f", "f"}, {"t&t", "t"},  {"t&f", "f"},  {"f&t", "f"},  {"f&f", "f"},
    {"t|t", "t"},   {"t|f", "t"},   {"f|t", "t"},  {"f|f", "f"},  {"(f)", "f"},  {"(t)", "t"},
};

// Repeats the table until a pass changes nothing, since removing brackets can open a new match:
// (t|t)&f becomes t&f in the first pass and f in the second. Each rule shortens the text, so the
// loop ends. A malformed group such as tt comes back as it is.
std::string Reduce(std::string group) {
  for (;;) {
    std::string before = group;
    for (const auto& [rule, result] : kReplacement) ReplaceAll(group, rule, result);
    if (group == before) return group;
  }
}

// The whole evaluation; strict also rejects truth-value groups that do not reduce to one value.
bool Evaluate(std::string_view code, const std::vector<std::string>& keys, const Parser::VariableKeys& variables,
              bool strict, float& out, std::string* why) {
  out = 0;
  auto fail = [&](std::string reason) {
    if (why) *why = std::move(reason);
    return false;
  };
  std::vector<std::string> packets = Parser::ToPackets(Parser::CleanCodeString(code));
  std::vector<std::string> substituted;
  substituted.reserve(packets.size());
  for (std::string& p : packets) {
    std::string bare = p;
    bare.erase(std::remove(bare.begin(), bare.end(), '-'), bare.end());
    // The lookup ignores minus signs, and a packet that had one takes the negated value: with a
    // variable a of 0.5, -a becomes -0.5. A packet of minus signs alone leaves no name to look up.
    auto var = bare.empty() ? variables.end() : variables.find(bare);
    if (var != variables.end()) {
      float v = p.size() != bare.size() ? -var->second : var->second;
      substituted.push_back(v == 0 ? "f" : v == 1 ? "t" : engine::NumberText(v));
    } else if (IsLetter(p[0])) {
      // Keys, unlike variables, are compared with the whole packet, minus signs included.
      substituted.push_back(std::find(keys.begin(), keys.end(), p) != keys.end() ? "t" : "f");
    } else if (p != "?" && p != ":") {
      substituted.push_back(std::move(p));
    }
  }
  std::vector<std::string> texts = Parser::CombineIfStatements(substituted);
  for (std::string& t : texts) {
    if (!IsIfStatementChar(t[0])) continue;
    std::string reduced = Reduce(t);
    if (strict && reduced != "t" && reduced != "f") return fail("the condition \"" + t + "\" does not reduce");
    // Outside strict mode a group that does not reduce counts as false.
    t.assign(1, reduced == "t" ? 't' : 'f');
  }
  if (texts.empty()) return fail("the expression is empty");
  if (texts.size() == 1) {
    if (texts[0] == "t") return out = 1, true;
    if (texts[0] == "f") return out = 0, true;
    return engine::ReadNumber(texts[0], out) || fail("\"" + texts[0] + "\" is not a number");
  }
  // Skips false conditions together with their values. For f, 2, t, 3, 4 the walk stops at index 2
  // and gives 3; for f, 2, 4 it stops on the final value 4.
  size_t first = 0;
  while (first < texts.size() && texts[first] == "f") first += 2;
  if (first >= texts.size()) return fail("every condition is false and there is no final value");
  if (texts[first] == "t") {
    if (first + 1 >= texts.size()) return fail("a true condition has no value");
    return engine::ReadNumber(texts[first + 1], out) || fail("\"" + texts[first + 1] + "\" is not a number");
  }
  return engine::ReadNumber(texts[first], out) || fail("\"" + texts[first] + "\" is not a number");
}

}  // namespace

std::string Parser::CleanCodeString(std::string_view code) {
  std::string s(code.substr(0, code.find('/')));
  s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }),
          s.end());
  ReplaceAll(s, "&&", "&");
  ReplaceAll(s, "==", "=");
  ReplaceAll(s, "||", "|");
  return s;
}

// A run of name characters grows one packet and other characters stand alone: a&!b-1 gives a, &,
// !, b-1.
std::vector<std::string> Parser::ToPackets(std::string_view cleaned) {
  std::vector<std::string> packets;
  char previous = ' ';
  for (char c : cleaned) {
    if (!packets.empty() && IsNameChar(c) && IsNameChar(previous)) packets.back() += c;
    else packets.emplace_back(1, c);
    previous = c;
  }
  return packets;
}

std::vector<std::string> Parser::CombineIfStatements(const std::vector<std::string>& packets) {
  std::vector<std::string> out;
  for (size_t i = 0; i < packets.size(); ++i) {
    const std::string& p = packets[i];
    if (p.empty()) continue;
    // A non-empty out means an earlier packet was passed, so i - 1 is in range. As an example, t,
    // &, f, 2, 3 becomes t&f, 2, 3.
    if (!out.empty() && IsIfStatementChar(p[0]) && !packets[i - 1].empty() && IsIfStatementChar(packets[i - 1][0]))
      out.back() += p;
    else
      out.push_back(p);
  }
  return out;
}

bool Parser::ProcessCode(std::string group) { return Reduce(std::move(group)) == "t"; }

bool Parser::TryProcess(std::string_view code, const std::vector<std::string>& keys, const VariableKeys& variableKeys,
                        float& out) {
  return Evaluate(code, keys, variableKeys, false, out, nullptr);
}

float Parser::Process(std::string_view code, const std::vector<std::string>& keys, const VariableKeys& variableKeys,
                      std::string_view owner) {
  float out = 0;
  std::string why;
  if (Evaluate(code, keys, variableKeys, false, out, &why)) return out;
  static std::mutex mutex;
  static std::set<std::string, std::less<>> logged;
  // The newline keeps owner a with code bc apart from owner ab with code c.
  std::string id = std::string(owner) + '\n' + std::string(code);
  bool first;
  {
    std::lock_guard lock(mutex);
    first = logged.insert(id).second;
  }
  if (first)
    engine::LogInfo("Invalid switch expression \"{}\"{}{}: {}", code, owner.empty() ? "" : " in part ", owner, why);
  return 0;
}

Parser::VariableKeys Parser::GetVariableKeys(const PartData& partData, const std::vector<std::string>& keys) {
  VariableKeys result;
  static const VariableKeys none;
  // Variables are evaluated with no other variables in view, so a variable's name inside another
  // one's code is looked up among the keys.
  for (const PartData::Switch::Variable& v : partData.switchData.variables)
    if (!result.contains(v.switchName)) result.emplace(v.switchName, Process(v.code, keys, none, partData.name));
  return result;
}

std::string Parser::Check(std::string_view code, const std::vector<std::string>& variableNames) {
  // Every name that is not a variable is a key; try each combination of keys present (all of them when
  // there are few, otherwise none, all, and each one alone). Variables are tried as true and false.
  std::vector<std::string> names;
  for (const std::string& p : ToPackets(CleanCodeString(code))) {
    std::string bare = p;
    bare.erase(std::remove(bare.begin(), bare.end(), '-'), bare.end());
    bool isVariable = std::find(variableNames.begin(), variableNames.end(), bare) != variableNames.end();
    if (!isVariable && !IsLetter(p[0])) continue;
    const std::string& name = isVariable ? bare : p;
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  std::vector<unsigned> masks;
  size_t n = names.size();
  // Ten names give 1024 combinations, and each further name would double that.
  if (n <= 10) {
    for (unsigned m = 0; m < (1u << n); ++m) masks.push_back(m);
  } else {
    masks.push_back(0);
    masks.push_back(~0u);
    for (size_t i = 0; i < 32 && i < n; ++i) masks.push_back(1u << i);
  }
  for (unsigned m : masks) {
    std::vector<std::string> keys;
    VariableKeys variables;
    for (size_t i = 0; i < n; ++i) {
      // Testing i first keeps the shift within 32 bits; names from the 33rd on stay off, even in
      // the all-ones mask.
      bool on = i < 32 && (m >> i) & 1u;
      bool isVariable = std::find(variableNames.begin(), variableNames.end(), names[i]) != variableNames.end();
      if (isVariable) variables[names[i]] = on ? 1.0f : 0.0f;
      else if (on) keys.push_back(names[i]);
    }
    float out;
    std::string why;
    if (!Evaluate(code, keys, variables, true, out, &why)) {
      std::string state;
      for (const std::string& k : keys) state += (state.empty() ? "" : ", ") + k;
      return why + " (with keys {" + state + "})";
    }
  }
  return {};
}

}  // namespace apsis
