// Packets as text and back: the envelope, every sharing message's members, the fixed class table
// and what happens to text that is not a packet of ours.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/json.hpp"
#include "sharing/default_packet.hpp"
#include "sharing/packet_controller.hpp"
#include "sharing/sharing_messages.hpp"
#include "sharing/transport_packets.hpp"

namespace apsis::sharing {
namespace {

using engine::Json;

// Pins down the text form of packets by writing them with ToSendable, reading them back with
// FromSendable and comparing both sides. The class name in ContainedType decides which class is
// built on reading: a known name gives that class, an unknown one a bare envelope, and malformed
// text gives null with a reason. Sent parses a packet's text so tests can look at single members,
// and Keys lists them in order. The tests share no state.
Json Sent(DefaultPacket& p) { return *engine::ParseJson(p.ToSendable()); }

// Useful as an order check only because Json keeps members in the order of the text; sorted keys
// would put Error before PacketID.
std::vector<std::string> Keys(const Json& j) {
  std::vector<std::string> keys;
  for (auto& [k, v] : j.items()) keys.push_back(k);
  return keys;
}

TEST(Packets, EnvelopeDefaultsAndOrder) {
  PingPacket ping;
  // A new packet already carries an id somewhere in this range, so no test here expects a fixed
  // one for a fresh packet.
  EXPECT_GE(ping.PacketID, 0);
  EXPECT_LE(ping.PacketID, 9999998);
  const Json j = Sent(ping);
  EXPECT_EQ(Keys(j), (std::vector<std::string>{"ContainedType", "PacketID", "ResponseTo", "Success", "Error"}));
  EXPECT_EQ(j["ContainedType"], "ServerTransferProgram.ServerControlLiberary.DataControllers.PacketSystem.Packets.PingPacket");
  // 0 is a valid packet id, so "answers nothing" has to be a negative number.
  EXPECT_EQ(j["ResponseTo"], -1);
  EXPECT_EQ(j["Success"], true);
  EXPECT_EQ(j["Error"], "");
  // Compact: one line.
  EXPECT_EQ(ping.ToJSON().find('\n'), std::string::npos);
  // One call changes both members: the text is stored and Success turns false.
  ping.SetError("nope");
  EXPECT_FALSE(ping.Success);
  EXPECT_EQ(ping.Error, "nope");
}

// Members added by each message, in order, with their values when created.
TEST(Packets, MessageMembersAndDefaults) {
  struct Case {
    std::shared_ptr<DefaultPacket> packet;
    const char* added;  // JSON of the members after the envelope
  };
  // Inherited members come before a class's own, as Credentials does in the requests. Keys such as
  // PageLenght and orgin are compared exactly as spelled, so correcting one in the code changes
  // the text form and fails here.
  const Case cases[] = {
      {std::make_shared<GenerateAuthPacket>(), "{}"},
      {std::make_shared<CredGenResponse>(), R"({"Credentials":null})"},
      {std::make_shared<CheckAuthPacket>(), R"({"Credentials":null})"},
      {std::make_shared<CVNBasePacket>(), R"({"Authed":false,"AuthID":-1})"},
      {std::make_shared<ServerErrorPacket>(), R"({"Task":""})"},
      {std::make_shared<CategoryRequestPacket>(), R"({"Credentials":null,"Page":0,"PageLenght":0,"Category":null})"},
      {std::make_shared<CategoryResponsePacket>(), R"({"onPage":[]})"},
      {std::make_shared<DownloadRequestPacket>(), R"({"Credentials":null,"targetRocket":null,"exclude":[]})"},
      {std::make_shared<RocketResponsePacket>(), R"({"response":null})"},
      {std::make_shared<UploadRocketRequest>(), R"({"Credentials":null,"toUpload":null,"Premium":true})"},
      {std::make_shared<RocketUploadResponse>(), R"({"Credentials":null,"rocketID":null})"},
      {std::make_shared<VotePacket>(), R"({"Credentials":null,"voteOn":null,"vote":false})"},
      {std::make_shared<VoteResponse>(), R"({"Action":""})"},
      {std::make_shared<DeletePacket>(), R"({"Credentials":null,"Target":null})"},
      {std::make_shared<MessagePacket>("hi"), R"({"inside":"hi","orgin":""})"},
      {std::make_shared<AuthenticationHeaderPacket>(7, "a", "b"), R"({"ID":7,"KEY1":"a","KEY2":"b"})"},
  };
  for (const auto& c : cases) {
    Json j = Sent(*c.packet);
    const std::string type = j["ContainedType"];
    SCOPED_TRACE(type);
    // With the envelope gone, only the class's own part is left, for example {"Action":""} for
    // VoteResponse. PacketID has to go because it differs between packets. Comparing the dump as
    // text also checks member order.
    for (const char* k : {"ContainedType", "PacketID", "ResponseTo", "Success", "Error"}) j.erase(k);
    EXPECT_EQ(j.dump(), c.added);
    // Read back as the class it names, equal member for member.
    auto back = DefaultPacket::FromSendable(c.packet->ToSendable());
    ASSERT_NE(back, nullptr);
    // Types are compared by address, which works because each class has a single type object.
    EXPECT_EQ(&back->Type(), &c.packet->Type());
    // Equal texts also mean that the id read from the text replaced the one the new object was
    // created with.
    EXPECT_EQ(back->ToSendable(), c.packet->ToSendable());
  }
}

TEST(Packets, RecordsTravelAsObjects) {
  CategoryRequestPacket request;
  request.Category = SharingCategory::NEW;
  request.Authenticate({42, "k1", "k2"});
  const Json j = Sent(request);
  // A category travels as an object with its name inside; the bare string "NEW" is refused further
  // down.
  EXPECT_EQ(j["Category"], Json::parse(R"({"categoryName":"NEW"})"));
  EXPECT_EQ(j["Credentials"], Json::parse(R"({"ID":42,"KEY1":"k1","KEY2":"k2"})"));

  RocketResponsePacket response;
  // Filled by position: the numbers 5, 6, 7 are Score, HotScore and Downloads, and the flags are
  // LocalUpvote, LocalDownvote and CanDelete. The JSON member is a string that holds JSON, not a
  // nested object.
  response.response = CLRocket{"T", "D", "{}", "r1", 5, 6, 7, true, false, true};
  auto back = DefaultPacket::FromSendable(response.ToSendable());
  // Checked before the conversion below, which throws std::bad_cast for a wrong class and would
  // hide the real reason.
  ASSERT_TRUE(back && back->Is<RocketResponsePacket>());
  const auto& rocket = back->ToTargetPacket<RocketResponsePacket>().response;
  ASSERT_TRUE(rocket);
  EXPECT_EQ(rocket->ID, "r1");
  EXPECT_EQ(rocket->HotScore, 6);
  EXPECT_TRUE(rocket->CanDelete);
  EXPECT_EQ(Keys(Sent(response)["response"]),
            (std::vector<std::string>{"Title", "Description", "JSON", "ID", "Score", "HotScore", "Downloads",
                                      "LocalUpvote", "LocalDownvote", "CanDelete"}));
}

TEST(Packets, ClassesAreKnownOnlyThroughTheTable) {
  const std::string credGen =
      R"({"ContainedType":"ServerControlSoftware.Externals.Shared.ResponsePacket.CredGenResponse","PacketID":3,)"
      R"("ResponseTo":9,"Success":true,"Error":"","Credentials":{"ID":1,"KEY1":"x","KEY2":"y"}})";
  auto p = DefaultPacket::FromSendable(credGen);
  ASSERT_NE(p, nullptr);
  // Is accepts the class itself and its bases, while ContainsType wants the exact class. A
  // CredGenResponse is therefore an AuthedPacket for the first and not for the second.
  EXPECT_TRUE(p->Is<AuthedPacket>());
  EXPECT_TRUE(p->Is<DefaultPacket>());
  EXPECT_TRUE(p->ContainsType(CredGenResponse::StaticType()));
  EXPECT_FALSE(p->ContainsType(AuthedPacket::StaticType()));
  EXPECT_FALSE(p->Is<ServerErrorPacket>());
  EXPECT_EQ(p->ToTargetPacket<AuthedPacket>().Credentials->KEY2, "y");
  EXPECT_THROW(p->ToTargetPacket<VoteResponse>(), std::bad_cast);

  // A name that is not ours gives the bare envelope, whatever else the text carries.
  auto unknown = DefaultPacket::FromSendable(
      R"({"ContainedType":"System.Diagnostics.Process","PacketID":5,"FileName":"sh"})");
  ASSERT_NE(unknown, nullptr);
  // The object is a plain DefaultPacket, yet Is<DefaultPacket>() is false: Is goes by the
  // contained class, and an unknown name leaves that null. Envelope members such as PacketID are
  // still read, and FileName is ignored.
  EXPECT_EQ(&unknown->Type(), &DefaultPacket::StaticType());
  EXPECT_EQ(unknown->GetContainedType(), nullptr);
  EXPECT_FALSE(unknown->Is<DefaultPacket>());
  EXPECT_EQ(unknown->PacketID, 5);

  // Here the caller names the class, so the text needs no ContainedType, and members missing from
  // it are no error.
  auto typed = DefaultPacket::FromSendable<ServerErrorPacket>(R"({"Task":"t","Error":"AUTHENTICATION"})");
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(typed->Task, "t");
}

TEST(Packets, TextThatIsNotAPacketIsRefusedWithAReason) {
  // Values are not converted, and one bad member refuses the whole packet, also inside a list
  // (exclude) or a nested record (Credentials). 99999999999 is a proper number but lies beyond the
  // 32-bit limit of 2147483647.
  const char* bad[] = {
      "", "garbage", "[1,2]", "42", "\"text\"", "{",
      R"({"ContainedType":5})",
      R"({"PacketID":"seven"})",
      R"({"PacketID":99999999999})",
      R"({"Success":"yes"})",
      R"({"ContainedType":"ServerControlSoftware.Externals.Shared.RequestPackets.DownloadRequestPacket","exclude":[1]})",
      R"({"ContainedType":"ServerControlSoftware.Externals.Shared.RequestPackets.CategoryRequestPacket","Category":"NEW"})",
      R"({"ContainedType":"ServerControlSoftware.Externals.Shared.AuthedPacket","Credentials":{"ID":"1"}})",
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    // Fresh for each text, so a reason found afterwards belongs to this refusal and not to an
    // earlier one.
    std::string problem;
    EXPECT_EQ(DefaultPacket::FromSendable(text, &problem), nullptr);
    EXPECT_FALSE(problem.empty());
  }
  // Deep nesting has to end in a null result, not in an exhausted stack. The call also shows that
  // the reason argument may be left out.
  std::string deep(1000, '[');
  EXPECT_EQ(DefaultPacket::FromSendable(deep), nullptr);
  // Null is a value only for the members that may be unset.
  EXPECT_EQ(DefaultPacket::FromSendable(R"({"Error":null})"), nullptr);
  // voteOn may be unset, so null is accepted here, and the absent vote member does not matter.
  auto p = DefaultPacket::FromSendable(
      R"({"ContainedType":"ServerControlSoftware.Externals.Shared.RequestPackets.VotePacket","voteOn":null,"Credentials":null})");
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(p->ToTargetPacket<VotePacket>().voteOn);
}

TEST(Packets, SeparatorInsideAPacketIsReplaced) {
  MessagePacket m("a<JSON_SPLIT_INDICATOR>b<JSON_SPLIT_INDICATOR><JSON_SPLIT_INDICATOR>");
  // Escaping works on the finished text, so it covers a separator in whichever member it appears.
  // The replacement holds no quote or backslash, so the text still parses.
  const std::string text = EscapeSeparator(m.ToSendable());
  EXPECT_EQ(text.find(kPacketSeparator), std::string::npos);
  auto back = DefaultPacket::FromSendable(text);
  ASSERT_TRUE(back && back->Is<MessagePacket>());
  // The replacement is one-way: reading does not bring the separator back. Each of the three is
  // replaced on its own, including the two that touch.
  EXPECT_EQ(back->ToTargetPacket<MessagePacket>().inside,
            "a#CAST_NOT_SUPPORTEDb#CAST_NOT_SUPPORTED#CAST_NOT_SUPPORTED");
}

}  // namespace
}  // namespace apsis::sharing
