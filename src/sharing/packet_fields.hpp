#pragma once
// Field-table pieces that every packet shares (include in .cpp files only): the envelope's members,
// and members that travel as null when unset.
#include <optional>
#include <string>

#include "engine/json_fields.hpp"
#include "sharing/default_packet.hpp"

namespace apsis::sharing {

// An unset optional is written as null (the wire keeps every member); null reads as unset.
template <typename T, typename V, typename Owner>
engine::JsonFields<T>&& Nullable(engine::JsonFields<T>&& table, std::string key, std::optional<V> Owner::*member) {
  return std::move(table).Custom(
      std::move(key),
      [member](const engine::Json& j, T& out, engine::JsonRead& report, const std::string& place) {
        engine::ReadJsonValue(j, out.*member, report, place);
      },
      [member](const T& in) -> std::optional<engine::Json> { return engine::WriteJsonValue(in.*member); });
}

// The envelope's members, which every packet's table starts with.
template <typename T>
engine::JsonFields<T> EnvelopeFields() {
  return engine::JsonFields<T>()
      .Field("ContainedType", &DefaultPacket::ContainedType)
      .Field("PacketID", &DefaultPacket::PacketID)
      .Field("ResponseTo", &DefaultPacket::ResponseTo)
      .Field("Success", &DefaultPacket::Success)
      .Field("Error", &DefaultPacket::Error);
}

}  // namespace apsis::sharing
