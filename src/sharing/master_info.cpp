/*
 * Parses the built-in JSON record and lets the store override the address and port used for
 * connecting. The store is read on each call, so a changed setting applies from the next
 * connection.
 */
#include "sharing/master_info.hpp"

#include "engine/json.hpp"
#include "engine/log.hpp"
#include "engine/store.hpp"

namespace apsis::sharing {

// No public service exists yet: the record points at a server on this machine.
const char* const MasterInfo::info =
    R"({"REDIRECT":"127.0.0.1","Version":{"Master":"1.35","Sharing":{"Protocol":"1.0","Client":"0.5"}}})";

std::optional<MasterInfo> MasterInfo::Parse(const std::string& text) {
  auto j = engine::ParseJson(text);
  if (!j || !j->is_object()) return std::nullopt;
  MasterInfo m;
  if (!engine::ReadJson(*j, "REDIRECT", m.REDIRECT) || m.REDIRECT.empty()) return std::nullopt;
  // Only REDIRECT is required. The results of the version reads are ignored, so a record without
  // versions is still accepted.
  if (auto v = j->find("Version"); v != j->end() && v->is_object()) {
    engine::ReadJson(*v, "Master", m.Version.Master);
    if (auto s = v->find("Sharing"); s != v->end() && s->is_object()) {
      engine::ReadJson(*s, "Protocol", m.Version.Sharing.Protocol);
      engine::ReadJson(*s, "Client", m.Version.Sharing.Client);
    }
  }
  return m;
}

std::optional<MasterInfo> MasterInfo::Fetch() { return Parse(info); }

std::string MasterInfo::ServerAddress() const {
  std::string server = engine::Store::Main().GetString(kServerKey);
  return server.empty() ? REDIRECT : server;
}

uint16_t MasterInfo::ServerPort() {
  const int64_t port = engine::Store::Main().GetInt(kPortKey, kPort);
  // Checked at 64 bits before narrowing: 70000 would otherwise wrap to port 4464. Zero and
  // negative values fall back to kPort as well.
  if (port > 0 && port <= 65535) return uint16_t(port);
  engine::LogInfo("Sharing: port {} in the store is not a port; using {}", port, kPort);
  return kPort;
}

}  // namespace apsis::sharing
