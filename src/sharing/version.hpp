#pragma once
// Version numbers of the sharing client and the small error log of its start-up stages.
#include <stdexcept>
#include <string>
#include <vector>

namespace apsis::sharing {

struct VersionHolder {
  static constexpr const char* SharingVersion = "0.5";
  static constexpr const char* ProtocolVersion = "1.0";
  static constexpr const char* ClientVersion = "1.35";

  // Compares the "."-separated parts as whole numbers over the shorter length ("1.35" is newer
  // than "1.4": 35 > 4): 1, -1, or 0 when all compared parts are equal.
  static int CompareVersion(const std::string& subject, const std::string& toCompareTo);
};

class Version {
 public:
  // A part that is not a whole number counts as 0.
  explicit Version(const std::string& version);
  std::vector<int> VersionList;
  // "V1.2.3"
  std::string VersionString() const;
  std::vector<std::string> VersionListString() const;
  // Part by part over the common length; equal common parts: more parts is greater.
  bool operator>(const Version& other) const;
  bool operator<(const Version& other) const;
};

class ExposureBaseError : public std::runtime_error {
 public:
  ExposureBaseError(const std::string& message, std::string targetModule)
      : std::runtime_error(message), TargetModule(std::move(targetModule)) {}
  std::string TargetModule;
};

class VersionParseError : public ExposureBaseError {
 public:
  explicit VersionParseError(std::string targetModule)
      : ExposureBaseError("Error whilest parsing a version number, check for typos!", std::move(targetModule)) {}
};

class ErrorLog {
 public:
  std::vector<ExposureBaseError> Errors;
  std::string currentStage = "Inititiation";
  // Starts a new stage with no errors.
  void SetStage(std::string stage);
  const std::string& GetStage() const { return currentStage; }
};

}  // namespace apsis::sharing
