#include "sharing/default_packet.hpp"

#include <mutex>
#include <random>

#include "engine/json.hpp"

namespace apsis::sharing {

using engine::Json;

bool IsSameOrSubclass(const PacketType& potentialBase, const PacketType& potentialDescendant) {
  for (const PacketType* t = &potentialDescendant; t; t = t->base)
    if (t == &potentialBase) return true;
  return false;
}

// ---------------------------------------------------------------- reading members

void PacketFields::Fail(std::string problem) {
  if (problem_.empty()) problem_ = std::move(problem);
}

const Json* PacketFields::Find(const char* key) {
  auto it = j_.find(key);
  return it == j_.end() ? nullptr : &*it;
}

template <typename T>
static void ReadScalar(PacketFields& fields, const Json& j, const char* key, const Json* v, T& out,
                       const char* what) {
  if (!v) return;
  if (!engine::ReadJson(j, key, out)) fields.Fail(std::string(key) + " is not " + what);
}

void PacketFields::Read(const char* key, int32_t& out) {
  const Json* v = Find(key);
  if (v && !v->is_number_integer()) return Fail(std::string(key) + " is not a whole number");
  ReadScalar(*this, j_, key, v, out, "a 32-bit number");
}

void PacketFields::Read(const char* key, int64_t& out) {
  const Json* v = Find(key);
  if (v && !v->is_number_integer()) return Fail(std::string(key) + " is not a whole number");
  ReadScalar(*this, j_, key, v, out, "a 64-bit number");
}

void PacketFields::Read(const char* key, bool& out) {
  const Json* v = Find(key);
  if (v && !v->is_boolean()) return Fail(std::string(key) + " is not true or false");
  ReadScalar(*this, j_, key, v, out, "true or false");
}

void PacketFields::Read(const char* key, std::string& out) {
  // The service writes an unset string as null: it keeps the default.
  const Json* v = Find(key);
  if (v && v->is_null()) return;
  ReadScalar(*this, j_, key, v, out, "a string");
}

void PacketFields::Read(const char* key, std::optional<std::string>& out) {
  const Json* v = Find(key);
  if (!v) return;
  if (v->is_null()) {
    out.reset();
  } else if (v->is_string()) {
    out = v->get<std::string>();
  } else {
    Fail(std::string(key) + " is not a string");
  }
}

void PacketFields::Read(const char* key, std::vector<std::string>& out) {
  const Json* v = Find(key);
  if (!v) return;
  if (v->is_null()) {
    out.clear();
    return;
  }
  if (!v->is_array()) return Fail(std::string(key) + " is not a list");
  std::vector<std::string> items;
  items.reserve(v->size());
  for (const Json& item : *v) {
    if (!item.is_string()) return Fail(std::string(key) + " holds something other than strings");
    items.push_back(item.get<std::string>());
  }
  out = std::move(items);
}

void PacketFields::ReadObject(const char* key, const std::function<void(PacketFields&)>& onObject,
                              const std::function<void()>& onNull) {
  const Json* v = Find(key);
  if (!v) return;
  if (v->is_null()) return onNull();
  if (!v->is_object()) return Fail(std::string(key) + " is not an object");
  PacketFields inner(*v);
  onObject(inner);
  if (!inner.ok()) Fail(std::string(key) + "." + inner.problem());
}

// ---------------------------------------------------------------- the envelope

const PacketType& DefaultPacket::StaticType() {
  static const PacketType type{"ServerTransferProgram.ServerControlLiberary.DataControllers.PacketSystem.DefaultPacket",
                               nullptr, []() { return std::make_shared<DefaultPacket>(); }};
  return type;
}

int32_t DefaultPacket::NewPacketID() {
  static std::mutex mutex;
  static std::mt19937 packetRandomizer{std::random_device{}()};
  static std::uniform_int_distribution<int32_t> range(0, 9999998);
  std::lock_guard lock(mutex);
  return range(packetRandomizer);
}

DefaultPacket::DefaultPacket() : PacketID(NewPacketID()) {}

void DefaultPacket::SetError(std::string msg) {
  Success = false;
  Error = std::move(msg);
}

void DefaultPacket::WriteMembers(Json& out) const {
  out["ContainedType"] = ContainedType;
  out["PacketID"] = PacketID;
  out["ResponseTo"] = ResponseTo;
  out["Success"] = Success;
  out["Error"] = Error;
}

void DefaultPacket::ReadMembers(PacketFields& in) {
  in.Read("ContainedType", ContainedType);
  in.Read("PacketID", PacketID);
  in.Read("ResponseTo", ResponseTo);
  in.Read("Success", Success);
  in.Read("Error", Error);
}

std::string DefaultPacket::ToJSON() const {
  Json j = Json::object();
  WriteMembers(j);
  return engine::DumpJson(j, false);
}

std::string DefaultPacket::ToSendable() {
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
  PacketFields fields(object);
  ReadMembers(fields);
  if (fields.ok()) return true;
  if (problem) *problem = fields.problem();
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
  if (!type) type = &StaticType();
  std::shared_ptr<DefaultPacket> packet = type->create();
  if (!packet->Read(*object, problem)) return nullptr;
  return packet;
}

const PacketType* DefaultPacket::GetContainedType() const { return FindPacketType(ContainedType); }

bool DefaultPacket::ContainsType(const PacketType& t) const { return GetContainedType() == &t; }

bool DefaultPacket::Is(const PacketType& t) const {
  const PacketType* contained = GetContainedType();
  return contained && IsSameOrSubclass(t, *contained);
}

}  // namespace apsis::sharing
