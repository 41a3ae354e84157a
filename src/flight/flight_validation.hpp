#pragma once
// Checks of the flight data in a scene template, for `apsis validate`: listeners and configured event
// calls that name operations their targets lack, value holders that refer to a missing table or an
// entry outside it, LinkModule lists of different lengths, animation elements without a target or of
// an unknown type, broken animation durations, and cycles of value listeners. Each problem is
// "<label>: <node path> <component>.<member>: what is wrong".
#include <string>
#include <vector>

namespace apsis::engine {
class Template;
}

namespace apsis {

std::vector<std::string> ValidateFlightTemplate(const engine::Template& tpl, const std::string& label);

}  // namespace apsis
