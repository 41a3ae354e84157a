// The fixed table of packet classes that a received ContainedType may name. Received text never
// picks anything outside it.
#include <algorithm>
#include <array>
#include <string_view>

#include "sharing/default_packet.hpp"
#include "sharing/sharing_messages.hpp"
#include "sharing/transport_packets.hpp"

namespace apsis::sharing {

const PacketType* FindPacketType(std::string_view name) {
  static const std::array table = {
      &DefaultPacket::StaticType(),
      &PingPacket::StaticType(),
      &ClientReadyPacket::StaticType(),
      &MessagePacket::StaticType(),
      &AuthenticationHeaderPacket::StaticType(),
      &AuthedPacket::StaticType(),
      &CVNBasePacket::StaticType(),
      &GenerateAuthPacket::StaticType(),
      &CredGenResponse::StaticType(),
      &CheckAuthPacket::StaticType(),
      &ServerErrorPacket::StaticType(),
      &CategoryRequestPacket::StaticType(),
      &CategoryResponsePacket::StaticType(),
      &DownloadRequestPacket::StaticType(),
      &RocketResponsePacket::StaticType(),
      &UploadRocketRequest::StaticType(),
      &RocketUploadResponse::StaticType(),
      &VotePacket::StaticType(),
      &VoteResponse::StaticType(),
      &DeletePacket::StaticType(),
  };
  auto it = std::find_if(table.begin(), table.end(), [&](const PacketType* t) { return name == t->name; });
  return it == table.end() ? nullptr : *it;
}

}  // namespace apsis::sharing
