/*
 * Ties the members of the sharing records to the names they have in JSON, one table per record
 * type. Each table is a function-local static, so it is built once, on the first call, and the
 * returned reference stays valid afterwards. The pointer parameter of JsonFieldsOf is never read;
 * its type alone selects the overload.
 */
#include "sharing/sharing_records.hpp"

#include "engine/json_fields.hpp"

namespace apsis::sharing {

const engine::JsonFields<AuthID>& JsonFieldsOf(const AuthID*) {
  static const auto table = engine::JsonFields<AuthID>()
                                .Field("ID", &AuthID::ID)
                                .Field("KEY1", &AuthID::KEY1)
                                .Field("KEY2", &AuthID::KEY2);
  return table;
}

// The names come from RocketTargetProperty, so changing a constant there also changes the JSON
// member. A member added to CLRocket stays out of the table until it gets a row here.
const engine::JsonFields<CLRocket>& JsonFieldsOf(const CLRocket*) {
  static const auto table = engine::JsonFields<CLRocket>()
                                .Field(RocketTargetProperty::Title, &CLRocket::Title)
                                .Field(RocketTargetProperty::Description, &CLRocket::Description)
                                .Field(RocketTargetProperty::JSON, &CLRocket::JSON)
                                .Field(RocketTargetProperty::ID, &CLRocket::ID)
                                .Field(RocketTargetProperty::Score, &CLRocket::Score)
                                .Field(RocketTargetProperty::HotScore, &CLRocket::HotScore)
                                .Field(RocketTargetProperty::Downloads, &CLRocket::Downloads)
                                .Field(RocketTargetProperty::LocalUpvote, &CLRocket::LocalUpvote)
                                .Field(RocketTargetProperty::LocalDownvote, &CLRocket::LocalDownvote)
                                .Field(RocketTargetProperty::CanDelete, &CLRocket::CanDelete);
  return table;
}

const engine::JsonFields<SharingCategory>& JsonFieldsOf(const SharingCategory*) {
  static const auto table = engine::JsonFields<SharingCategory>().Field("categoryName", &SharingCategory::categoryName);
  return table;
}

// These strings are built during static initialization, so initializers of statics in other source
// files must not read them.
const SharingCategory SharingCategory::TOP{"TOP"};
const SharingCategory SharingCategory::HOT{"HOT"};
const SharingCategory SharingCategory::NEW{"NEW"};
const SharingCategory SharingCategory::OWN{"OWN"};

}  // namespace apsis::sharing
