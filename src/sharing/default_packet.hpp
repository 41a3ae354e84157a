#pragma once
// The envelope every sharing packet shares, its text form and the fixed table of packet classes
// that received text may name. A received ContainedType is only ever looked up in that table.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/json_fwd.hpp"

namespace apsis::sharing {

class DefaultPacket;

struct PacketType {
  const char* name;  // the full type name that ContainedType carries
  const PacketType* base;
  std::shared_ptr<DefaultPacket> (*create)();
};

// The class of this system with that full name, or null.
const PacketType* FindPacketType(std::string_view name);
bool IsSameOrSubclass(const PacketType& potentialBase, const PacketType& potentialDescendant);

// Reads members of a received object. A member that is present with the wrong type marks the whole
// packet as bad; a missing member keeps its default.
class PacketFields {
 public:
  explicit PacketFields(const engine::Json& object) : j_(object) {}
  void Read(const char* key, int32_t& out);
  void Read(const char* key, int64_t& out);
  void Read(const char* key, bool& out);
  void Read(const char* key, std::string& out);
  void Read(const char* key, std::optional<std::string>& out);  // null allowed
  void Read(const char* key, std::vector<std::string>& out);
  // A record (with ReadFrom(PacketFields&)) or null.
  template <typename R>
  void Read(const char* key, std::optional<R>& out) {
    ReadObject(key, [&](PacketFields& inner) {
      R record;
      record.ReadFrom(inner);
      out = std::move(record);
    }, [&] { out.reset(); });
  }
  bool ok() const { return problem_.empty(); }
  const std::string& problem() const { return problem_; }
  void Fail(std::string problem);

 private:
  void ReadObject(const char* key, const std::function<void(PacketFields&)>& onObject,
                  const std::function<void()>& onNull);
  const engine::Json* Find(const char* key);
  const engine::Json& j_;
  std::string problem_;
};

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

  // Members in declaration order, bases first; each class calls its base.
  virtual void WriteMembers(engine::Json& out) const;
  virtual void ReadMembers(PacketFields& in);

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

// Defines it in the class's source file.
#define APSIS_DEFINE_PACKET_TYPE(Class, Base, FullName)                                   \
  const ::apsis::sharing::PacketType& Class::StaticType() {                               \
    static const ::apsis::sharing::PacketType type{                                       \
        FullName, &Base::StaticType(),                                                    \
        []() -> std::shared_ptr<::apsis::sharing::DefaultPacket> { return std::make_shared<Class>(); }}; \
    return type;                                                                          \
  }
