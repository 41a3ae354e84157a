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
};

class CVNBasePacket : public DefaultPacket {
  APSIS_PACKET_TYPE
 public:
  bool Authed = false;
  int32_t AuthID = -1;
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
};

class CategoryRequestPacket : public AuthedPacket {
  APSIS_PACKET_TYPE
 public:
  int32_t Page = 0;
  int32_t PageLenght = 0;
  std::optional<SharingCategory> Category;
};

class CategoryResponsePacket : public DefaultPacket {
  APSIS_PACKET_TYPE
 public:
  std::vector<std::string> onPage;
};

class DownloadRequestPacket : public AuthedPacket {
  APSIS_PACKET_TYPE
 public:
  std::optional<std::string> targetRocket;
  std::vector<std::string> exclude;
};

class RocketResponsePacket : public DefaultPacket {
  APSIS_PACKET_TYPE
 public:
  std::optional<CLRocket> response;
};

class UploadRocketRequest : public AuthedPacket {
  APSIS_PACKET_TYPE
 public:
  std::optional<CLRocket> toUpload;
  bool Premium = true;
};

class RocketUploadResponse : public AuthedPacket {
  APSIS_PACKET_TYPE
 public:
  std::optional<std::string> rocketID;
};

class VotePacket : public AuthedPacket {
  APSIS_PACKET_TYPE
 public:
  std::optional<std::string> voteOn;
  bool vote = false;
};

class VoteResponse : public DefaultPacket {
  APSIS_PACKET_TYPE
 public:
  std::string Action;
};

class DeletePacket : public AuthedPacket {
  APSIS_PACKET_TYPE
 public:
  std::optional<std::string> Target;
};

}  // namespace apsis::sharing
