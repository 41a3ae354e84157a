#pragma once
// The envelope every sharing packet shares, its text form and the fixed table of packet classes
// that received text may name. A received ContainedType is only ever looked up in that table.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/json_fwd.hpp"

namespace apsis::engine {
class JsonRead;
}

namespace apsis::sharing {

class DefaultPacket;

struct PacketType {
  const char* name;  // the full type name that ContainedType carries
  const PacketType* base;
  std::shared_ptr<DefaultPacket> (*create)();
  // The class's members through its field table, bases' members first.
  void (*read)(const engine::Json& object, DefaultPacket& into, engine::JsonRead& report);
  engine::Json (*write)(const DefaultPacket& from);
};

// The class of this system with that full name, or null.
const PacketType* FindPacketType(std::string_view name);
bool IsSameOrSubclass(const PacketType& potentialBase, const PacketType& potentialDescendant);

class DefaultPacket {
 public:
  DefaultPacket();
  virtual ~DefaultPacket() = default;

  static const PacketType& StaticType();
  virtual const PacketType& Type() const { return StaticType(); }

  std::string ContainedType;
  int32_t PacketID;
  int32_t ResponseTo = -1;
  bool Success = true;
  std::string Error;

  // Uniform in 0 … 9 999 998 from one generator shared by all threads.
  static int32_t NewPacketID();

  void SetError(std::string msg);
  // Compact JSON of every member, defaults and nulls included.
  std::string ToJSON() const;
  // Sets ContainedType to this packet's class, then ToJSON.
  std::string ToSendable();
  // The packet of the class that ContainedType names (a plain DefaultPacket for a name that is not
  // one of ours); null for text that is not a packet object or has members of the wrong type, with
  // the reason in problem.
  static std::shared_ptr<DefaultPacket> FromSendable(std::string_view json, std::string* problem = nullptr);
  template <typename T>
  static std::shared_ptr<T> FromSendable(std::string_view json, std::string* problem = nullptr) {
    auto packet = std::make_shared<T>();
    if (!packet->Parse(json, problem)) return nullptr;
    return packet;
  }

  const PacketType* GetContainedType() const;
  bool ContainsType(const PacketType& t) const;
  bool Is(const PacketType& t) const;
  template <typename T>
  bool Is() const { return Is(T::StaticType()); }
  // This packet as a T; std::bad_cast when it is not one.
  template <typename T>
  T& ToTargetPacket() {
    auto* target = dynamic_cast<T*>(this);
    if (!target) throw std::bad_cast();
    return *target;
  }

 private:
  bool Parse(std::string_view json, std::string* problem);
  bool Read(const engine::Json& object, std::string* problem);
};

}  // namespace apsis::sharing

// Declares a packet class's type entry inside its class body.
#define APSIS_PACKET_TYPE                        \
 public:                                         \
  static const ::apsis::sharing::PacketType& StaticType(); \
  const ::apsis::sharing::PacketType& Type() const override { return StaticType(); }

// Defines it in the class's source file, beside the class's field table JsonFieldsOf(const Class*).
#define APSIS_DEFINE_PACKET_TYPE(Class, Base, FullName)                                              \
  const ::apsis::sharing::PacketType& Class::StaticType() {                                          \
    static const ::apsis::sharing::PacketType type{                                                  \
        FullName, &Base::StaticType(),                                                               \
        []() -> std::shared_ptr<::apsis::sharing::DefaultPacket> { return std::make_shared<Class>(); }, \
        [](const ::apsis::engine::Json& j, ::apsis::sharing::DefaultPacket& p, ::apsis::engine::JsonRead& r) { \
          JsonFieldsOf(static_cast<const Class*>(nullptr)).Read(j, static_cast<Class&>(p), r);       \
        },                                                                                           \
        [](const ::apsis::sharing::DefaultPacket& p) {                                               \
          return JsonFieldsOf(static_cast<const Class*>(nullptr)).Write(static_cast<const Class&>(p)); \
        }};                                                                                          \
    return type;                                                                                     \
  }
