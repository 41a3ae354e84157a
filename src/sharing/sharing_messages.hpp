#pragma once
// The message bodies exchanged with the sharing service. Members are in declaration order after
// those of their bases; an AuthedPacket carries the client's credentials.
#include <optional>
#include <string>
#include <vector>

#include "sharing/default_packet.hpp"
#include "sharing/sharing_records.hpp"

namespace apsis::sharing {

// Every request that acts for a user.
class AuthedPacket : public DefaultPacket {
  APSIS_PACKET_TYPE
 public:
  std::optional<AuthID> Credentials;
  void Authenticate(AuthID creds) { Credentials = std::move(creds); }
  bool Authed() const { return Credentials.has_value(); }
  void WriteMembers(engine::Json& out) const override;
  void ReadMembers(PacketFields& in) override;
};

class CVNBasePacket : public DefaultPacket {
  APSIS_PACKET_TYPE
 public:
  bool Authed = false;
  int32_t AuthID = -1;
  void WriteMembers(engine::Json& out) const override;
  void ReadMembers(PacketFields& in) override;
};

class GenerateAuthPacket : public DefaultPacket {
  APSIS_PACKET_TYPE
};

// Carries new credentials in Credentials.
class CredGenResponse : public AuthedPacket {
  APSIS_PACKET_TYPE
};

class CheckAuthPacket : public AuthedPacket {
  APSIS_PACKET_TYPE
};

// A failure reported by the service; the error text "AUTHENTICATION" means the credentials are
// not (or no longer) valid.
class ServerErrorPacket : public DefaultPacket {
  APSIS_PACKET_TYPE
 public:
  ServerErrorPacket() = default;
  ServerErrorPacket(std::string task, std::string error) : Task(std::move(task)) { SetError(std::move(error)); }
  std::string Task;
  void WriteMembers(engine::Json& out) const override;
  void ReadMembers(PacketFields& in) override;
};

class CategoryRequestPacket : public AuthedPacket {
  APSIS_PACKET_TYPE
 public:
  int32_t Page = 0;
  int32_t PageLenght = 0;
  std::optional<SharingCategory> Category;
  void WriteMembers(engine::Json& out) const override;
  void ReadMembers(PacketFields& in) override;
};

class CategoryResponsePacket : public DefaultPacket {
  APSIS_PACKET_TYPE
 public:
  std::vector<std::string> onPage;
  void WriteMembers(engine::Json& out) const override;
  void ReadMembers(PacketFields& in) override;
};

class DownloadRequestPacket : public AuthedPacket {
  APSIS_PACKET_TYPE
 public:
  std::optional<std::string> targetRocket;
  std::vector<std::string> exclude;
  void WriteMembers(engine::Json& out) const override;
  void ReadMembers(PacketFields& in) override;
};

class RocketResponsePacket : public DefaultPacket {
  APSIS_PACKET_TYPE
 public:
  std::optional<CLRocket> response;
  void WriteMembers(engine::Json& out) const override;
  void ReadMembers(PacketFields& in) override;
};

class UploadRocketRequest : public AuthedPacket {
  APSIS_PACKET_TYPE
 public:
  std::optional<CLRocket> toUpload;
  bool Premium = true;
  void WriteMembers(engine::Json& out) const override;
  void ReadMembers(PacketFields& in) override;
};

class RocketUploadResponse : public AuthedPacket {
  APSIS_PACKET_TYPE
 public:
  std::optional<std::string> rocketID;
  void WriteMembers(engine::Json& out) const override;
  void ReadMembers(PacketFields& in) override;
};

class VotePacket : public AuthedPacket {
  APSIS_PACKET_TYPE
 public:
  std::optional<std::string> voteOn;
  bool vote = false;
  void WriteMembers(engine::Json& out) const override;
  void ReadMembers(PacketFields& in) override;
};

class VoteResponse : public DefaultPacket {
  APSIS_PACKET_TYPE
 public:
  std::string Action;
  void WriteMembers(engine::Json& out) const override;
  void ReadMembers(PacketFields& in) override;
};

class DeletePacket : public AuthedPacket {
  APSIS_PACKET_TYPE
 public:
  std::optional<std::string> Target;
  void WriteMembers(engine::Json& out) const override;
  void ReadMembers(PacketFields& in) override;
};

}  // namespace apsis::sharing
