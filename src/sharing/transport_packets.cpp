/*
 * Describes the connection's own packets for JSON and gives each class its type string. Every
 * table starts from EnvelopeFields, to which packets with a payload add rows of their own.
 */
#include "sharing/transport_packets.hpp"

#include "sharing/packet_fields.hpp"

namespace apsis::sharing {

namespace {

// Each T has its own static table here, which serves packets that add no members to the envelope.
template <typename T>
const engine::JsonFields<T>& EnvelopeOnly() {
  static const auto table = EnvelopeFields<T>();
  return table;
}
const engine::JsonFields<PingPacket>& JsonFieldsOf(const PingPacket*) { return EnvelopeOnly<PingPacket>(); }
const engine::JsonFields<ClientReadyPacket>& JsonFieldsOf(const ClientReadyPacket*) {
  return EnvelopeOnly<ClientReadyPacket>();
}

// The member names are part of the message format, so "orgin" has to keep this spelling even if
// the C++ member is renamed.
const engine::JsonFields<MessagePacket>& JsonFieldsOf(const MessagePacket*) {
  static const auto table = EnvelopeFields<MessagePacket>()
                                .Field("inside", &MessagePacket::inside)
                                .Field("orgin", &MessagePacket::orgin);
  return table;
}

// The credentials lie beside the envelope's fields, not in a nested object, under the same three
// names as in AuthID's table.
const engine::JsonFields<AuthenticationHeaderPacket>& JsonFieldsOf(const AuthenticationHeaderPacket*) {
  static const auto table = EnvelopeFields<AuthenticationHeaderPacket>()
                                .Field("ID", &AuthenticationHeaderPacket::ID)
                                .Field("KEY1", &AuthenticationHeaderPacket::KEY1)
                                .Field("KEY2", &AuthenticationHeaderPacket::KEY2);
  return table;
}

}  // namespace

// The type strings do not share one prefix: two begin with ServerTransferProgram and two with
// ServerControlFramework, so each is written out in full.
APSIS_DEFINE_PACKET_TYPE(PingPacket, DefaultPacket,
                         "ServerTransferProgram.ServerControlLiberary.DataControllers.PacketSystem.Packets.PingPacket")
APSIS_DEFINE_PACKET_TYPE(ClientReadyPacket, DefaultPacket,
                         "ServerControlFramework.ServerControlLiberary.DataControllers.PacketSystem.Packets.ClientReadyPacket")
APSIS_DEFINE_PACKET_TYPE(MessagePacket, DefaultPacket,
                         "ServerControlFramework.ServerControlLiberary.DataControllers.PacketSystem.Packets.MessagePacket")
APSIS_DEFINE_PACKET_TYPE(AuthenticationHeaderPacket, DefaultPacket,
                         "ServerTransferProgram.ServerControlLiberary.DataControllers.PacketSystem.Packets.AuthenticationHeaderPacket")

}  // namespace apsis::sharing
