#pragma once
// The built-in record that says where the sharing service is and which versions the client speaks.
// A player's own server (and a test's) is set in the store: "sharingServer" (address) and
// "sharingPort".
#include <cstdint>
#include <optional>
#include <string>

namespace apsis::sharing {

struct SharingInfo {
  std::string Protocol;
  std::string Client;
};

struct VersionInfo {
  std::string Master;
  SharingInfo Sharing;
};

struct MasterInfo {
  static const char* const info;
  static constexpr uint16_t kPort = 100;
  static constexpr const char* kServerKey = "sharingServer";
  static constexpr const char* kPortKey = "sharingPort";

  std::string REDIRECT;
  VersionInfo Version;

  // The built-in record; none when it does not parse.
  static std::optional<MasterInfo> Fetch();
  static std::optional<MasterInfo> Parse(const std::string& text);
  // REDIRECT unless the store names another server; the port likewise.
  std::string ServerAddress() const;
  static uint16_t ServerPort();
};

}  // namespace apsis::sharing
