#pragma once
// The switch condition language: short expressions over a part's interaction keys that give a float.
// Names become "t"/"f", truth-value groups are reduced by a fixed rewrite table, and a chain
// "cond ? value : cond ? value : else" selects the result.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace apsis {

struct PartData;

namespace Parser {

using VariableKeys = std::map<std::string, float, std::less<>>;

// Evaluates code. An invalid expression gives 0 and is logged once per owner and code (owner names the
// definition it came from, for the log line).
float Process(std::string_view code, const std::vector<std::string>& keys, const VariableKeys& variableKeys,
              std::string_view owner = {});
// The values of the definition's switch variables; a name given twice keeps its first value.
VariableKeys GetVariableKeys(const PartData& partData, const std::vector<std::string>& keys);

// Evaluates without logging; false for an invalid expression (out then 0).
bool TryProcess(std::string_view code, const std::vector<std::string>& keys, const VariableKeys& variableKeys,
                float& out);
// Checks the form of code for the validator: empty when it is well formed for every combination of
// key truth values, otherwise what is wrong. variableNames are the definition's switch variables.
std::string Check(std::string_view code, const std::vector<std::string>& variableNames);

// The steps of Process, exposed for tests and the validator.
std::string CleanCodeString(std::string_view code);
std::vector<std::string> ToPackets(std::string_view cleaned);
std::vector<std::string> CombineIfStatements(const std::vector<std::string>& packets);
bool ProcessCode(std::string group);

}  // namespace Parser
}  // namespace apsis
