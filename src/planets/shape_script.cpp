/*
 * Reads a terrain script one character at a time and runs it over a row of sample positions.
 * GetTerrainSamples joins the lines into one text, and Interpreter::Run passes it to Feed, which
 * builds up the target, function and arguments of the current statement. A call runs at its
 * closing bracket and changes the target's array in place; the semicolon then stores the result in
 * vars_ and clears the per-statement fields. A Failure drops one statement, while the variables
 * live on until Output reads OUTPUT.
 */
#include "planets/shape_script.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <optional>
#include <unordered_map>

#include "engine/number_text.hpp"

namespace apsis {
namespace {

using Array = std::shared_ptr<std::vector<float>>;

// A variable holds a number or an array; arrays are shared between the names assigned them.
struct Value {
  Array array;
  float number = 0;
  bool IsArray() const { return array != nullptr; }
};

// Thrown while a statement is read or its call runs, and caught in Run, so it never leaves the
// Interpreter. Calls check their arguments before they touch an array, so a failed statement
// changes no samples.
struct Failure {
  std::string message;
};

class Interpreter {
 public:
  Interpreter(double start, double delta, int count, const HeightMaps& heightmaps, std::vector<ShapeScript::Error>* errors)
      : start_(start), delta_(delta), count_(count), heightmaps_(heightmaps), errors_(errors) {
    // OUTPUT starts as zeros, so a script can add to it at once, and Output can rely on the name
    // being there.
    vars_["OUTPUT"] = Value{NewArray()};
  }

  void Run(std::string_view text) {
    for (char c : text) {
      if (c == '"') {
        // Quotes only switch the mode and never reach token_. Inside them a semicolon, comma,
        // bracket or space is plain text.
        inString_ = !inString_;
        statementText_ += c;
        continue;
      }
      if (!inString_ && c == ';') {
        EndStatement();
        continue;
      }
      statementText_ += c;
      // The rest of an abandoned statement is still scanned, since its quotes decide which
      // semicolon ends it.
      if (abandoned_) continue;
      try {
        Feed(c);
      } catch (const Failure& failure) {
        Abandon(failure.message);
      }
    }
  }

  // A plain number in OUTPUT is spread over all positions: OUTPUT = 5 with three points gives 5,
  // 5, 5.
  std::vector<float> Output() const {
    const Value& out = vars_.at("OUTPUT");
    if (out.IsArray()) return *out.array;
    return std::vector<float>(count_, out.number);
  }

 private:
  Array NewArray() const { return std::make_shared<std::vector<float>>(count_, 0.0f); }

  void Feed(char c) {
    if (inString_) {
      token_ += c;
      return;
    }
    switch (c) {
      case ' ':
        return;
      case '=':
        target_ = token_;
        token_.clear();
        return;
      case '(':
        if (IsFunction(token_)) {
          function_ = token_;
          callOpen_ = true;
          token_.clear();
        } else {
          token_ += c;
        }
        return;
      case ',':
        args_.push_back(token_);
        token_.clear();
        return;
      case ')':
        args_.push_back(token_);
        token_.clear();
        if (callOpen_) {
          callOpen_ = false;
          // The call runs here and not at the semicolon. Once result_ is set, EndStatement ignores
          // what token_ collects after the bracket.
          result_ = Call();
        } else {
          token_ += c;
        }
        return;
      default:
        token_ += c;
    }
  }

  static bool IsFunction(std::string_view name) {
    return name == ShapeScript::Apply_Curve || name == ShapeScript::Add || name == ShapeScript::Multiply ||
           name == ShapeScript::Add_Height_Map || name == ShapeScript::ClampMinMax;
  }

  // Stores a call's result first, else a number, else another variable's value; without a target
  // nothing is stored. The resets below run in every case, so nothing carries over into the next
  // statement.
  void EndStatement() {
    if (!abandoned_ && target_) {
      float number;
      if (result_) {
        vars_[*target_] = Value{*result_};
      } else if (IsScriptNumber(token_, &number)) {
        vars_[*target_] = Value{nullptr, number};
      } else if (auto it = vars_.find(token_); it != vars_.end()) {
        // Copies the array pointer and not the samples: after B = OUTPUT, the statement B = Add(5)
        // raises OUTPUT by 5 as well.
        Value copy = it->second;
        vars_[*target_] = copy;
      } else {
        Abandon("Unknown variable: " + token_);
      }
    }
    target_.reset();
    function_.clear();
    args_.clear();
    token_.clear();
    result_.reset();
    callOpen_ = false;
    abandoned_ = false;
    statementText_.clear();
    ++statementNumber_;
  }

  // When Feed fails, statementText_ reaches only to the character that failed, so the reported
  // text may lack the statement's end.
  void Abandon(std::string message) {
    abandoned_ = true;
    if (errors_) errors_->push_back({statementNumber_ + 1, statementText_, std::move(message)});
  }

  const std::string& Arg(size_t i) const {
    if (i >= args_.size()) throw Failure{"Missing argument " + std::to_string(i + 1) + " of " + function_};
    return args_[i];
  }

  const HeightMap& Map(const std::string& name) const {
    auto it = heightmaps_.find(name);
    if (it == heightmaps_.end()) throw Failure{"Unknown height map: " + name};
    return it->second;
  }

  const Value* Variable(const std::string& name) const {
    auto it = vars_.find(name);
    return it == vars_.end() ? nullptr : &it->second;
  }

  // A number literal or a variable holding a number.
  float FloatArg(const std::string& text) const {
    float number;
    if (IsScriptNumber(text, &number)) return number;
    const Value* v = Variable(text);
    if (v && !v->IsArray()) return v->number;
    throw Failure{"Argument could not be parsed as float"};
  }

  // The target's array; a target not yet assigned gets a new zero array when `create`.
  Array TargetArray(bool create) const {
    if (!target_) throw Failure{"Function call without a target"};
    const Value* v = Variable(*target_);
    if (!v) {
      if (create) return NewArray();
      throw Failure{"Unknown variable: " + *target_};
    }
    // Calls need an array to change: after A = 5, the statement A = Add(1) fails here.
    if (!v->IsArray()) throw Failure{"Type mismatch"};
    return v->array;
  }

  Array Call() {
    if (!target_) throw Failure{"Function call without a target"};
    if (function_ == ShapeScript::Apply_Curve) {
      const HeightMap& curve = Map(Arg(0));
      Array a = TargetArray(true);
      for (float& v : *a) v = curve.EvaluateClamped(v);
      return a;
    }
    if (function_ == ShapeScript::Add || function_ == ShapeScript::Multiply) {
      bool add = function_ == ShapeScript::Add;
      const std::string& x = Arg(0);
      float number;
      if (IsScriptNumber(x, &number)) {
        Array a = TargetArray(true);
        for (float& v : *a) v = add ? v + number : v * number;
        return a;
      }
      const Value* operand = Variable(x);
      if (!operand) throw Failure{"Unknown variable: " + x};
      Value held = *operand;  // the target may be the operand itself
      // With a variable as operand the target must already hold an array; only the literal form
      // above can start from zeros.
      Array a = TargetArray(false);
      if (!held.IsArray()) {
        for (float& v : *a) v = add ? v + held.number : v * held.number;
      } else {
        size_t n = std::min(a->size(), held.array->size());
        // For X = Add(X) both pointers name one array. Each entry is read before it is written, so
        // 3 becomes 6, or 9 with Multiply.
        for (size_t i = 0; i < n; ++i) (*a)[i] = add ? (*a)[i] + (*held.array)[i] : (*a)[i] * (*held.array)[i];
      }
      return a;
    }
    if (function_ == ShapeScript::Add_Height_Map) {
      const HeightMap& map = Map(Arg(0));
      double frequency = FloatArg(Arg(1));
      float amplitude = FloatArg(Arg(2));
      const HeightMap* curve = nullptr;
      // Curve and mask are optional: a fourth argument that names no height map, or a fifth that
      // names no array, is passed over without an error.
      if (args_.size() > 3)
        if (auto it = heightmaps_.find(args_[3]); it != heightmaps_.end()) curve = &it->second;
      Array mask;
      if (args_.size() > 4)
        if (const Value* m = Variable(args_[4]); m && m->IsArray()) mask = m->array;
      Array a = TargetArray(true);
      for (int i = 0; i < count_; ++i) {
        // With start 0.25, delta 0.01 and frequency 12, sample 2 reads the map at 0.27 * 12 =
        // 3.24.
        float v = map.Evaluate((start_ + i * delta_) * frequency);
        if (curve) v = curve->Evaluate(v);
        float add = amplitude * v;
        if (mask) add *= (*mask)[i];
        (*a)[i] += add;
      }
      return a;
    }
    // ClampMinMax: bounds are literals only.
    float lo, hi;
    if (!IsScriptNumber(Arg(0), &lo) || !IsScriptNumber(Arg(1), &hi))
      throw Failure{"Argument could not be parsed as float"};
    Array a = TargetArray(false);
    // The upper bound is applied last, so it wins if the bounds are swapped: lo 10 and hi 5 turn
    // every number into 5.
    for (float& v : *a) v = std::min(std::max(v, lo), hi);
    return a;
  }

  double start_, delta_;
  int count_;
  // Held by reference, so the maps must outlive the Interpreter.
  const HeightMaps& heightmaps_;
  std::vector<ShapeScript::Error>* errors_;
  std::unordered_map<std::string, Value> vars_;

  // Per statement.
  std::optional<std::string> target_;
  std::string function_;
  std::vector<std::string> args_;
  std::string token_;
  std::optional<Array> result_;
  bool callOpen_ = false;
  bool abandoned_ = false;
  std::string statementText_;
  int statementNumber_ = 0;

  bool inString_ = false;  // a quote left open runs on to the end of the script
};

}  // namespace

bool IsScriptNumber(std::string_view text, float* value) {
  if (text.empty()) return false;
  std::string_view digits = text;
  if (digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty()) return false;
  // Looks past one minus sign, so "-5" is judged by its 5, while a lone "-" fails the test below.
  char first = digits.front() == '-' && digits.size() > 1 ? digits[1] : digits.front();
  if (!(std::isdigit(static_cast<unsigned char>(first)) || first == '.')) return false;  // no inf, nan
  float v = 0;
  if (!engine::ReadNumber(digits, v)) return false;
  if (value) *value = v;
  return true;
}

std::vector<float> ShapeScript::GetTerrainSamples(double start, double delta, int pointCount,
                                                  const std::vector<std::string>& terrainFormula,
                                                  const HeightMaps& heightmaps, std::vector<Error>* errors) {
  if (pointCount <= 0) return {};
  std::string text;
  for (const std::string& line : terrainFormula) {
    // Only a line whose very first characters are the slashes is left out, and it does not count
    // in the statement numbers.
    if (line.starts_with("//")) continue;
    text += line;
    text += ';';
  }
  text += ';';
  Interpreter interpreter(start, delta, pointCount, heightmaps, errors);
  interpreter.Run(text);
  return interpreter.Output();
}

}  // namespace apsis
