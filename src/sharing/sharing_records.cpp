#include "sharing/sharing_records.hpp"

#include "engine/json.hpp"
#include "sharing/default_packet.hpp"

namespace apsis::sharing {

void AuthID::WriteTo(engine::Json& out) const {
  out["ID"] = ID;
  out["KEY1"] = KEY1;
  out["KEY2"] = KEY2;
}

void AuthID::ReadFrom(PacketFields& in) {
  in.Read("ID", ID);
  in.Read("KEY1", KEY1);
  in.Read("KEY2", KEY2);
}

void CLRocket::WriteTo(engine::Json& out) const {
  out["Title"] = Title;
  out["Description"] = Description;
  out["JSON"] = JSON;
  out["ID"] = ID;
  out["Score"] = Score;
  out["HotScore"] = HotScore;
  out["Downloads"] = Downloads;
  out["LocalUpvote"] = LocalUpvote;
  out["LocalDownvote"] = LocalDownvote;
  out["CanDelete"] = CanDelete;
}

void CLRocket::ReadFrom(PacketFields& in) {
  in.Read("Title", Title);
  in.Read("Description", Description);
  in.Read("JSON", JSON);
  in.Read("ID", ID);
  in.Read("Score", Score);
  in.Read("HotScore", HotScore);
  in.Read("Downloads", Downloads);
  in.Read("LocalUpvote", LocalUpvote);
  in.Read("LocalDownvote", LocalDownvote);
  in.Read("CanDelete", CanDelete);
}

void SharingCategory::WriteTo(engine::Json& out) const { out["categoryName"] = categoryName; }

void SharingCategory::ReadFrom(PacketFields& in) { in.Read("categoryName", categoryName); }

const SharingCategory SharingCategory::TOP{"TOP"};
const SharingCategory SharingCategory::HOT{"HOT"};
const SharingCategory SharingCategory::NEW{"NEW"};
const SharingCategory SharingCategory::OWN{"OWN"};

}  // namespace apsis::sharing
