#include "sharing/sharing_messages.hpp"

#include "sharing/packet_fields.hpp"

namespace apsis::sharing {

namespace {

template <typename T>
engine::JsonFields<T> AuthedFields() {
  return Nullable(EnvelopeFields<T>(), "Credentials", &AuthedPacket::Credentials);
}

#define APSIS_PACKET_TABLE(Class, ...)                                  \
  const engine::JsonFields<Class>& JsonFieldsOf(const Class*) {         \
    static const auto table = __VA_ARGS__;                              \
    return table;                                                       \
  }

APSIS_PACKET_TABLE(AuthedPacket, AuthedFields<AuthedPacket>())
APSIS_PACKET_TABLE(CVNBasePacket, EnvelopeFields<CVNBasePacket>()
                                      .Field("Authed", &CVNBasePacket::Authed)
                                      .Field("AuthID", &CVNBasePacket::AuthID))
APSIS_PACKET_TABLE(GenerateAuthPacket, EnvelopeFields<GenerateAuthPacket>())
APSIS_PACKET_TABLE(CredGenResponse, AuthedFields<CredGenResponse>())
APSIS_PACKET_TABLE(CheckAuthPacket, AuthedFields<CheckAuthPacket>())
APSIS_PACKET_TABLE(ServerErrorPacket, EnvelopeFields<ServerErrorPacket>().Field("Task", &ServerErrorPacket::Task))
APSIS_PACKET_TABLE(CategoryRequestPacket,
                   Nullable(AuthedFields<CategoryRequestPacket>()
                                .Field("Page", &CategoryRequestPacket::Page)
                                .Field("PageLenght", &CategoryRequestPacket::PageLenght),
                            "Category", &CategoryRequestPacket::Category))
APSIS_PACKET_TABLE(CategoryResponsePacket,
                   EnvelopeFields<CategoryResponsePacket>().Field("onPage", &CategoryResponsePacket::onPage))
APSIS_PACKET_TABLE(DownloadRequestPacket,
                   Nullable(AuthedFields<DownloadRequestPacket>(), "targetRocket", &DownloadRequestPacket::targetRocket)
                       .Field("exclude", &DownloadRequestPacket::exclude))  // an empty list is [], never null
APSIS_PACKET_TABLE(RocketResponsePacket,
                   Nullable(EnvelopeFields<RocketResponsePacket>(), "response", &RocketResponsePacket::response))
APSIS_PACKET_TABLE(UploadRocketRequest,
                   Nullable(AuthedFields<UploadRocketRequest>(), "toUpload", &UploadRocketRequest::toUpload)
                       .Field("Premium", &UploadRocketRequest::Premium))
APSIS_PACKET_TABLE(RocketUploadResponse,
                   Nullable(AuthedFields<RocketUploadResponse>(), "rocketID", &RocketUploadResponse::rocketID))
APSIS_PACKET_TABLE(VotePacket, Nullable(AuthedFields<VotePacket>(), "voteOn", &VotePacket::voteOn)
                                   .Field("vote", &VotePacket::vote))
APSIS_PACKET_TABLE(VoteResponse, EnvelopeFields<VoteResponse>().Field("Action", &VoteResponse::Action))
APSIS_PACKET_TABLE(DeletePacket, Nullable(AuthedFields<DeletePacket>(), "Target", &DeletePacket::Target))

#undef APSIS_PACKET_TABLE

}  // namespace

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

#undef SHARED

}  // namespace apsis::sharing
