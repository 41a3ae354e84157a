/*
 * Turns packets into JSON text and back through their PacketType entries. Sending stamps the class
 * name into ContainedType and then writes the members with the entry of the virtual Type.
 * Receiving parses the text once, reads the envelope to learn the class, creates that class and
 * reads the same object again into it. A read whose report is not clean makes the whole call fail.
 */
#include "sharing/default_packet.hpp"

#include <mutex>
#include <random>

#include "engine/json.hpp"
#include "engine/json_fields.hpp"
#include "sharing/packet_fields.hpp"

namespace apsis::sharing {

using engine::Json;

bool IsSameOrSubclass(const PacketType& potentialBase, const PacketType& potentialDescendant) {
  // Climbs the base links from the descendant and compares addresses, which works because
  // StaticType returns one static entry per class. A type counts as its own subclass, and the null
  // base of DefaultPacket ends the climb.
  for (const PacketType* t = &potentialDescendant; t; t = t->base)
    if (t == &potentialBase) return true;
  return false;
}

// ---------------------------------------------------------------- the envelope

namespace {
const engine::JsonFields<DefaultPacket>& JsonFieldsOf(const DefaultPacket*) {
  static const auto table = EnvelopeFields<DefaultPacket>();
  return table;
}
}  // namespace

const PacketType& DefaultPacket::StaticType() {
  static const PacketType type{
      "ServerTransferProgram.ServerControlLiberary.DataControllers.PacketSystem.DefaultPacket", nullptr,
      []() { return std::make_shared<DefaultPacket>(); },
      [](const Json& j, DefaultPacket& p, engine::JsonRead& r) { JsonFieldsOf(&p).Read(j, p, r); },
      [](const DefaultPacket& p) { return JsonFieldsOf(&p).Write(p); }};
  return type;
}

int32_t DefaultPacket::NewPacketID() {
  static std::mutex mutex;
  static std::mt19937 packetRandomizer{std::random_device{}()};
  static std::uniform_int_distribution<int32_t> range(0, 9999998);
  // The generator and the range are shared statics, and a draw changes the generator's state, so
  // draws are made one at a time.
  std::lock_guard lock(mutex);
  return range(packetRandomizer);
}

DefaultPacket::DefaultPacket() : PacketID(NewPacketID()) {}

void DefaultPacket::SetError(std::string msg) {
  Success = false;
  Error = std::move(msg);
}

std::string DefaultPacket::ToJSON() const { return engine::DumpJson(Type().write(*this), false); }

std::string DefaultPacket::ToSendable() {
  // Must come before ToJSON, which writes the member as it stands. Type is virtual, so a derived
  // packet puts its own full name here even when called through a DefaultPacket.
  ContainedType = Type().name;
  return ToJSON();
}

namespace {

std::optional<Json> ParseObject(std::string_view json, std::string* problem) {
  // The parser's message quotes the text, which is the peer's: only the size is reported.
  auto parsed = engine::ParseJson(json);
  if (!parsed) {
    if (problem) *problem = "not JSON (" + std::to_string(json.size()) + " bytes)";
    return std::nullopt;
  }
  if (!parsed->is_object()) {
    if (problem) *problem = "not a JSON object";
    return std::nullopt;
  }
  return parsed;
}

}  // namespace

bool DefaultPacket::Read(const Json& object, std::string* problem) {
  engine::JsonRead report;
  // Members go straight into this packet, so it may be partly filled when the answer is false.
  // Both forms of FromSendable drop such a packet instead of returning it.
  Type().read(object, *this, report);
  // Received text is untrusted: a packet with any member that does not fit is refused whole.
  if (report.clean()) return true;
  if (problem) *problem = report.First();
  return false;
}

bool DefaultPacket::Parse(std::string_view json, std::string* problem) {
  auto object = ParseObject(json, problem);
  return object && Read(*object, problem);
}

std::shared_ptr<DefaultPacket> DefaultPacket::FromSendable(std::string_view json, std::string* problem) {
  auto object = ParseObject(json, problem);
  if (!object) return nullptr;
  // The envelope alone first, to learn the class; only names in our table are ever built.
  DefaultPacket envelope;
  if (!envelope.Read(*object, problem)) return nullptr;
  const PacketType* type = envelope.GetContainedType();
  // A name that is not in the table is no error: the text is then read as a plain DefaultPacket.
  if (!type) type = &StaticType();
  std::shared_ptr<DefaultPacket> packet = type->create();
  if (!packet->Read(*object, problem)) return nullptr;
  return packet;
}

const PacketType* DefaultPacket::GetContainedType() const { return FindPacketType(ContainedType); }

bool DefaultPacket::ContainsType(const PacketType& t) const { return GetContainedType() == &t; }

// Judges by the name in ContainedType, not by the C++ class of this object: a plain DefaultPacket
// that names a derived class answers true for that class and for its bases. ContainsType accepts
// the exact class only.
bool DefaultPacket::Is(const PacketType& t) const {
  const PacketType* contained = GetContainedType();
  return contained && IsSameOrSubclass(t, *contained);
}

}  // namespace apsis::sharing
