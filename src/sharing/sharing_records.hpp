#pragma once
// The records that sharing messages carry: credentials, one shared rocket, a listing order.
#include <cstdint>
#include <string>

namespace apsis::engine {
template <typename T>
class JsonFields;
}

namespace apsis::sharing {

// The client's credentials, issued by the service. Never logged or shown.
struct AuthID {
  int32_t ID = 0;
  std::string KEY1;
  std::string KEY2;
};

struct CLRocket {
  std::string Title;
  std::string Description;
  std::string JSON;  // the design as blueprint text
  std::string ID;
  int32_t Score = 0;
  int32_t HotScore = 0;
  int32_t Downloads = 0;
  bool LocalUpvote = false;
  bool LocalDownvote = false;
  bool CanDelete = false;
};

// The member names of CLRocket.
struct RocketTargetProperty {
  static constexpr const char* Title = "Title";
  static constexpr const char* Description = "Description";
  static constexpr const char* JSON = "JSON";
  static constexpr const char* ID = "ID";
  static constexpr const char* Score = "Score";
  static constexpr const char* HotScore = "HotScore";
  static constexpr const char* Downloads = "Downloads";
  static constexpr const char* LocalUpvote = "LocalUpvote";
  static constexpr const char* LocalDownvote = "LocalDownvote";
  static constexpr const char* CanDelete = "CanDelete";
};

struct SharingCategory {
  SharingCategory() = default;
  explicit SharingCategory(std::string name) : categoryName(std::move(name)) {}
  std::string categoryName;

  static const SharingCategory TOP;
  static const SharingCategory HOT;
  static const SharingCategory NEW;
  static const SharingCategory OWN;
};

// Field tables (engine/json_fields.hpp).
const engine::JsonFields<AuthID>& JsonFieldsOf(const AuthID*);
const engine::JsonFields<CLRocket>& JsonFieldsOf(const CLRocket*);
const engine::JsonFields<SharingCategory>& JsonFieldsOf(const SharingCategory*);

// A sequential identity source.
struct IDGenerator {
  int64_t LastID = 0;
  int64_t GenerateID() { return LastID++; }
};

}  // namespace apsis::sharing
