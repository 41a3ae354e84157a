#include "sharing/transport_packets.hpp"

#include "engine/json.hpp"

namespace apsis::sharing {

APSIS_DEFINE_PACKET_TYPE(PingPacket, DefaultPacket,
                         "ServerTransferProgram.ServerControlLiberary.DataControllers.PacketSystem.Packets.PingPacket")
APSIS_DEFINE_PACKET_TYPE(ClientReadyPacket, DefaultPacket,
                         "ServerControlFramework.ServerControlLiberary.DataControllers.PacketSystem.Packets.ClientReadyPacket")
APSIS_DEFINE_PACKET_TYPE(MessagePacket, DefaultPacket,
                         "ServerControlFramework.ServerControlLiberary.DataControllers.PacketSystem.Packets.MessagePacket")
APSIS_DEFINE_PACKET_TYPE(AuthenticationHeaderPacket, DefaultPacket,
                         "ServerTransferProgram.ServerControlLiberary.DataControllers.PacketSystem.Packets.AuthenticationHeaderPacket")

void MessagePacket::WriteMembers(engine::Json& out) const {
  DefaultPacket::WriteMembers(out);
  out["inside"] = inside;
  out["orgin"] = orgin;
}

void MessagePacket::ReadMembers(PacketFields& in) {
  DefaultPacket::ReadMembers(in);
  in.Read("inside", inside);
  in.Read("orgin", orgin);
}

void AuthenticationHeaderPacket::WriteMembers(engine::Json& out) const {
  DefaultPacket::WriteMembers(out);
  out["ID"] = ID;
  out["KEY1"] = KEY1;
  out["KEY2"] = KEY2;
}

void AuthenticationHeaderPacket::ReadMembers(PacketFields& in) {
  DefaultPacket::ReadMembers(in);
  in.Read("ID", ID);
  in.Read("KEY1", KEY1);
  in.Read("KEY2", KEY2);
}

}  // namespace apsis::sharing
