/*
 * Parses, prints and orders dotted version numbers and resets the start-up error log. Both
 * CompareVersion and Version cut the text with SplitText and read the pieces with WholeOrZero, but
 * they treat different lengths differently.
 */
#include "sharing/version.hpp"

#include <charconv>

#include "engine/log.hpp"
#include "sharing/split_text.hpp"

namespace apsis::sharing {

namespace {

// A whole number, or 0 for anything else.
int WholeOrZero(const std::string& part) {
  int value = 0;
  auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
  // The whole piece must be consumed: "3b" parses as 3 but stops before the end and gives 0, as do
  // an empty piece and a number too large for int.
  return ec == std::errc() && ptr == part.data() + part.size() ? value : 0;
}

}  // namespace

int VersionHolder::CompareVersion(const std::string& subject, const std::string& toCompareTo) {
  const auto a = SplitText(subject, '.');
  const auto b = SplitText(toCompareTo, '.');
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    const int x = WholeOrZero(a[i]);
    const int y = WholeOrZero(b[i]);
    if (x == y) continue;
    engine::LogInfo("{}{}{} on {} with {}", a[i], x > y ? ">" : "<", b[i], subject, toCompareTo);
    return x > y ? 1 : -1;
  }
  // Extra parts are ignored, so "1.35" and "1.35.2" compare equal here, while operator> ranks the
  // longer one higher.
  return 0;
}

Version::Version(const std::string& version) {
  for (const auto& part : SplitText(version, '.')) VersionList.push_back(WholeOrZero(part));
}

// Prints the parsed numbers, not the original text: "1.x.03" becomes "V1.0.3".
std::string Version::VersionString() const {
  std::string text = "V";
  for (size_t i = 0; i < VersionList.size(); ++i) {
    if (i) text += '.';
    text += std::to_string(VersionList[i]);
  }
  return text;
}

std::vector<std::string> Version::VersionListString() const {
  std::vector<std::string> parts;
  for (int v : VersionList) parts.push_back(std::to_string(v));
  return parts;
}

bool Version::operator>(const Version& other) const {
  for (size_t i = 0; i < std::min(VersionList.size(), other.VersionList.size()); ++i)
    if (VersionList[i] != other.VersionList[i]) return VersionList[i] > other.VersionList[i];
  return VersionList.size() > other.VersionList.size();
}

bool Version::operator<(const Version& other) const { return other > *this; }

void ErrorLog::SetStage(std::string stage) {
  currentStage = std::move(stage);
  Errors.clear();
}

}  // namespace apsis::sharing
