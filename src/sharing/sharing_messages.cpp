#include "sharing/sharing_messages.hpp"

#include "engine/json.hpp"

namespace apsis::sharing {

using engine::Json;

#define SHARED "ServerControlSoftware.Externals.Shared."

APSIS_DEFINE_PACKET_TYPE(AuthedPacket, DefaultPacket, SHARED "AuthedPacket")
APSIS_DEFINE_PACKET_TYPE(CVNBasePacket, DefaultPacket, SHARED "CVNBasePacket")
APSIS_DEFINE_PACKET_TYPE(GenerateAuthPacket, DefaultPacket, SHARED "Packets.GenerateAuthPacket")
APSIS_DEFINE_PACKET_TYPE(CredGenResponse, AuthedPacket, SHARED "ResponsePacket.CredGenResponse")
APSIS_DEFINE_PACKET_TYPE(CheckAuthPacket, AuthedPacket, SHARED "Packets.CheckAuthPacket")
APSIS_DEFINE_PACKET_TYPE(ServerErrorPacket, DefaultPacket, SHARED "Packets.ServerErrorPacket")
APSIS_DEFINE_PACKET_TYPE(CategoryRequestPacket, AuthedPacket, SHARED "RequestPackets.CategoryRequestPacket")
APSIS_DEFINE_PACKET_TYPE(CategoryResponsePacket, DefaultPacket, SHARED "ResponsePacket.CategoryResponsePacket")
APSIS_DEFINE_PACKET_TYPE(DownloadRequestPacket, AuthedPacket, SHARED "RequestPackets.DownloadRequestPacket")
APSIS_DEFINE_PACKET_TYPE(RocketResponsePacket, DefaultPacket, SHARED "ResponsePacket.RocketResponsePacket")
APSIS_DEFINE_PACKET_TYPE(UploadRocketRequest, AuthedPacket, SHARED "RequestPackets.UploadRocketRequest")
APSIS_DEFINE_PACKET_TYPE(RocketUploadResponse, AuthedPacket, SHARED "ResponsePacket.RocketUploadResponse")
APSIS_DEFINE_PACKET_TYPE(VotePacket, AuthedPacket, SHARED "RequestPackets.VotePacket")
APSIS_DEFINE_PACKET_TYPE(VoteResponse, DefaultPacket, SHARED "ResponsePacket.VoteResponse")
APSIS_DEFINE_PACKET_TYPE(DeletePacket, AuthedPacket, SHARED "RequestPackets.DeletePacket")

namespace {

template <typename R>
Json RecordOrNull(const std::optional<R>& record) {
  if (!record) return nullptr;
  Json j = Json::object();
  record->WriteTo(j);
  return j;
}

Json TextOrNull(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

}  // namespace

void AuthedPacket::WriteMembers(Json& out) const {
  DefaultPacket::WriteMembers(out);
  out["Credentials"] = RecordOrNull(Credentials);
}
void AuthedPacket::ReadMembers(PacketFields& in) {
  DefaultPacket::ReadMembers(in);
  in.Read("Credentials", Credentials);
}

void CVNBasePacket::WriteMembers(Json& out) const {
  DefaultPacket::WriteMembers(out);
  out["Authed"] = Authed;
  out["AuthID"] = AuthID;
}
void CVNBasePacket::ReadMembers(PacketFields& in) {
  DefaultPacket::ReadMembers(in);
  in.Read("Authed", Authed);
  in.Read("AuthID", AuthID);
}

void ServerErrorPacket::WriteMembers(Json& out) const {
  DefaultPacket::WriteMembers(out);
  out["Task"] = Task;
}
void ServerErrorPacket::ReadMembers(PacketFields& in) {
  DefaultPacket::ReadMembers(in);
  in.Read("Task", Task);
}

void CategoryRequestPacket::WriteMembers(Json& out) const {
  AuthedPacket::WriteMembers(out);
  out["Page"] = Page;
  out["PageLenght"] = PageLenght;
  out["Category"] = RecordOrNull(Category);
}
void CategoryRequestPacket::ReadMembers(PacketFields& in) {
  AuthedPacket::ReadMembers(in);
  in.Read("Page", Page);
  in.Read("PageLenght", PageLenght);
  in.Read("Category", Category);
}

void CategoryResponsePacket::WriteMembers(Json& out) const {
  DefaultPacket::WriteMembers(out);
  out["onPage"] = onPage;
}
void CategoryResponsePacket::ReadMembers(PacketFields& in) {
  DefaultPacket::ReadMembers(in);
  in.Read("onPage", onPage);
}

void DownloadRequestPacket::WriteMembers(Json& out) const {
  AuthedPacket::WriteMembers(out);
  out["targetRocket"] = TextOrNull(targetRocket);
  out["exclude"] = exclude;  // an empty list is [] (never null)
}
void DownloadRequestPacket::ReadMembers(PacketFields& in) {
  AuthedPacket::ReadMembers(in);
  in.Read("targetRocket", targetRocket);
  in.Read("exclude", exclude);
}

void RocketResponsePacket::WriteMembers(Json& out) const {
  DefaultPacket::WriteMembers(out);
  out["response"] = RecordOrNull(response);
}
void RocketResponsePacket::ReadMembers(PacketFields& in) {
  DefaultPacket::ReadMembers(in);
  in.Read("response", response);
}

void UploadRocketRequest::WriteMembers(Json& out) const {
  AuthedPacket::WriteMembers(out);
  out["toUpload"] = RecordOrNull(toUpload);
  out["Premium"] = Premium;
}
void UploadRocketRequest::ReadMembers(PacketFields& in) {
  AuthedPacket::ReadMembers(in);
  in.Read("toUpload", toUpload);
  in.Read("Premium", Premium);
}

void RocketUploadResponse::WriteMembers(Json& out) const {
  AuthedPacket::WriteMembers(out);
  out["rocketID"] = TextOrNull(rocketID);
}
void RocketUploadResponse::ReadMembers(PacketFields& in) {
  AuthedPacket::ReadMembers(in);
  in.Read("rocketID", rocketID);
}

void VotePacket::WriteMembers(Json& out) const {
  AuthedPacket::WriteMembers(out);
  out["voteOn"] = TextOrNull(voteOn);
  out["vote"] = vote;
}
void VotePacket::ReadMembers(PacketFields& in) {
  AuthedPacket::ReadMembers(in);
  in.Read("voteOn", voteOn);
  in.Read("vote", vote);
}

void VoteResponse::WriteMembers(Json& out) const {
  DefaultPacket::WriteMembers(out);
  out["Action"] = Action;
}
void VoteResponse::ReadMembers(PacketFields& in) {
  DefaultPacket::ReadMembers(in);
  in.Read("Action", Action);
}

void DeletePacket::WriteMembers(Json& out) const {
  AuthedPacket::WriteMembers(out);
  out["Target"] = TextOrNull(Target);
}
void DeletePacket::ReadMembers(PacketFields& in) {
  AuthedPacket::ReadMembers(in);
  in.Read("Target", Target);
}

}  // namespace apsis::sharing
