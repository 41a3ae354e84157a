/*
 * Writes a module's value holders as text entries and reads them back by position, with no
 * variable names stored. Save and Load walk the same SaveVariables list, so its order is the save
 * format: inserting or reordering a variable makes older entries land in the wrong holders.
 */
#include "flight/module.hpp"

#include <cmath>

#include "engine/node.hpp"
#include "engine/number_text.hpp"
#include "flight/part.hpp"

namespace apsis {

std::string Module::EncodeFloat(float value) {
  return engine::NumberText(value);
}

bool Module::ParseFloat(const std::string& text, float& out) {
  const char* first = text.data();
  const char* last = first + text.size();
  while (first < last && (*first == ' ' || *first == '\t')) ++first;
  while (last > first && (last[-1] == ' ' || last[-1] == '\t')) --last;
  if (first < last && *first == '+') ++first;
  float v = 0;
  if (!engine::ReadNumber(std::string_view(first, static_cast<std::size_t>(last - first)), v) || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// A null pointer writes no entry, and Load skips it likewise, which keeps the positions aligned. A
// float, a list of three and a flag give five entries, the flag at index 4.
Module::Save::Save(std::string name, const std::vector<SaveVariable>& variablesToSave)
    : moduleName(std::move(name)) {
  for (const SaveVariable& v : variablesToSave) {
    if (auto* f = std::get_if<FloatValueHolder*>(&v)) {
      if (*f) valuesList.push_back(EncodeFloat((*f)->floatValue()));
    } else if (auto* list = std::get_if<std::vector<FloatValueHolder>*>(&v)) {
      if (*list)
        for (const FloatValueHolder& h : **list) valuesList.push_back(EncodeFloat(h.floatValue()));
    } else if (auto* b = std::get_if<BoolValueHolder*>(&v)) {
      if (*b) valuesList.push_back((*b)->boolValue ? "True" : "False");
    }
  }
}

void Module::Load(const Save& loadedSave) {
  const std::vector<std::string>& values = loadedSave.valuesList;
  size_t i = 0;
  for (const SaveVariable& v : SaveVariables()) {
    if (auto* f = std::get_if<FloatValueHolder*>(&v)) {
      if (!*f) continue;
      float parsed = 0;
      if (i < values.size() && ParseFloat(values[i], parsed)) (*f)->SetFloatValue(parsed);
      ++i;
    } else if (auto* list = std::get_if<std::vector<FloatValueHolder>*>(&v)) {
      if (!*list) continue;
      for (size_t k = 0; k < (*list)->size(); ++k) {
        float parsed = 0;
        if (i + k < values.size() && ParseFloat(values[i + k], parsed)) (**list)[k].SetFloatValue(parsed);
      }
      // Moves on by the list's present size even where entries failed to parse, so the list must
      // be as long as when it was saved, or the entries after it shift.
      i += (*list)->size();
    } else if (auto* b = std::get_if<BoolValueHolder*>(&v)) {
      if (!*b) continue;
      if (i < values.size()) (*b)->boolValue = values[i] == "True";
      ++i;
    }
  }
}

void Module::Awake() { part = node()->GetComponent<Part>(); }

}  // namespace apsis
