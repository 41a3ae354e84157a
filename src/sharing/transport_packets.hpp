#pragma once
// The packets of the connection itself: keep-alive, readiness, free text and the authentication
// header.
#include "sharing/default_packet.hpp"

namespace apsis::sharing {

// Answered by a new PingPacket.
class PingPacket : public DefaultPacket {
  APSIS_PACKET_TYPE
};

// Sent once by the client when its connection is ready.
class ClientReadyPacket : public DefaultPacket {
  APSIS_PACKET_TYPE
};

class MessagePacket : public DefaultPacket {
  APSIS_PACKET_TYPE
 public:
  MessagePacket() = default;
  explicit MessagePacket(std::string content) : inside(std::move(content)) {}
  std::string inside;
  std::string orgin;
};

// The client never sends one.
class AuthenticationHeaderPacket : public DefaultPacket {
  APSIS_PACKET_TYPE
 public:
  AuthenticationHeaderPacket() = default;
  AuthenticationHeaderPacket(int32_t id, std::string key1, std::string key2)
      : ID(id), KEY1(std::move(key1)), KEY2(std::move(key2)) {}
  int32_t ID = 0;
  std::string KEY1;
  std::string KEY2;
};

}  // namespace apsis::sharing
