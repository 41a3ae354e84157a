// The real connection over TCP against a server of the tests' own: framing, order, pings,
// request matching, the connect time-out, and servers that misbehave on purpose.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/json.hpp"
#include "engine/log.hpp"
#include "line_server.hpp"
#include "sharing/sc_receiver.hpp"
#include "sharing/sharing_events.hpp"
#include "sharing/sharing_messages.hpp"
#include "sharing/transport_packets.hpp"

namespace apsis::sharing {
namespace {

using testing::LineServer;
using testing::Pieces;
using testing::PumpUntil;

// Writes the envelope by hand so tests can send what the packet classes would not. The text in
// extra goes in before the closing brace and must bring its own leading comma, as in
// ,"inside":"A". The default of -1 answers no request.
std::string WithType(const char* type, int responseTo = -1, const char* extra = "") {
  return std::string("{\"ContainedType\":\"") + type + "\",\"PacketID\":1,\"ResponseTo\":" +
         std::to_string(responseTo) + extra + "}";
}
// Names as they stand on the wire, matched whole. The ping's first part differs from the other
// two, and the odd spelling belongs to the name; a changed letter makes it an unknown class.
const char* const kPing = "ServerTransferProgram.ServerControlLiberary.DataControllers.PacketSystem.Packets.PingPacket";
const char* const kMessage = "ServerControlFramework.ServerControlLiberary.DataControllers.PacketSystem.Packets.MessagePacket";
const char* const kReady = "ServerControlFramework.ServerControlLiberary.DataControllers.PacketSystem.Packets.ClientReadyPacket";

// Drives a bare SCReceiver without tracker or scene. Handlers record what it raises, and the tests
// compare that record and the log with what the server sent.
class Connection : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SetLogSink([this](engine::LogLevel, const std::string& line) {
      std::lock_guard lock(logMutex);
      logged.push_back(line);
    });
  }
  void TearDown() override {
    // The handlers write into received and the counters, which are declared after receiver and
    // would be destroyed before it; dropping it here, with the sink still set, avoids that.
    receiver.reset();
    engine::SetLogSink(nullptr);
  }

  // Connects a receiver that records every event, and waits for its client-ready line.
  void Connect() {
    receiver = SCReceiver::Create("127.0.0.1", server.port(), true);
    // Handlers are attached before Start so that no early event is missed.
    auto& events = receiver->eventSystem;
    events.On<PacketReceivedEvent>([this](PacketReceivedEvent& e) { received.push_back(e.receivedPacket); });
    events.On<InitialTimeoutEvent>([this](InitialTimeoutEvent&) { ++timeouts; });
    events.On<ConnectionReadyEvent>([this](ConnectionReadyEvent&) { ++readies; });
    events.On<ClientInitiatedEvent>([this](ClientInitiatedEvent&) { ++initiated; });
    receiver->Start();
    ASSERT_TRUE(server.Accept());
    // Takes the client-ready line off the stream, so the next ReadLine in a test sees that test's
    // own traffic. A failed ASSERT in here leaves Connect but not the calling test.
    auto line = server.ReadLine();
    ASSERT_TRUE(line);
    EXPECT_EQ((*engine::ParseJson(*line))["ContainedType"], kReady);
    EXPECT_TRUE(PumpUntil([&] { return initiated.load() == 1; }));
  }
  bool LoggedSomething(const std::string& part) {
    std::lock_guard lock(logMutex);
    for (auto& l : logged)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  // Ticks for a while, keeping the longest pass.
  int64_t TickFor(int ms) {
    int64_t longest = 0;
    // The condition is never true, so this ticks for the full time and samples the length of the
    // latest pass at each check.
    PumpUntil([&] {
      longest = std::max(longest, UpdateableObject::LastCycleMicros());
      return false;
    }, ms);
    return longest;
  }

  LineServer server;
  std::shared_ptr<SCReceiver> receiver;
  // Has no lock, unlike logged, so packet events must be raised on the thread that pumps and reads
  // it.
  std::vector<std::shared_ptr<DefaultPacket>> received;
  std::atomic<int> timeouts{0}, readies{0}, initiated{0};
  std::mutex logMutex;
  std::vector<std::string> logged;
};

TEST_F(Connection, PacketsOfOneTickShareALineAndArriveLastFirst) {
  Connect();
  EXPECT_EQ(readies, 1);
  EXPECT_TRUE(receiver->Connected);
  EXPECT_TRUE(receiver->Ready);

  receiver->Send(std::make_shared<MessagePacket>("A"));
  // Sent with no tick in between, so both share a line. The separator inside B's text would cut
  // the packet in two; it is expected to arrive replaced, leaving two pieces.
  receiver->Send(std::make_shared<MessagePacket>("B<JSON_SPLIT_INDICATOR>"));
  auto line = server.ReadLine();
  ASSERT_TRUE(line);
  auto pieces = Pieces(*line);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ((*engine::ParseJson(pieces[0]))["inside"], "A");
  EXPECT_EQ((*engine::ParseJson(pieces[1]))["inside"], "B#CAST_NOT_SUPPORTED");

  // Blank lines and empty pieces are ignored; A then B in one line are raised B first.
  server.SendLine("");
  server.SendLine("<JSON_SPLIT_INDICATOR>  <JSON_SPLIT_INDICATOR>");
  server.SendLine(WithType(kMessage, -1, ",\"inside\":\"A\"") + "<JSON_SPLIT_INDICATOR><JSON_SPLIT_INDICATOR>" +
                  WithType(kMessage, -1, ",\"inside\":\"B\""));
  ASSERT_TRUE(PumpUntil([&] { return received.size() >= 2; }));
  // Ticks on after the second packet so that a surplus one, made from a blank piece, would show in
  // the exact count.
  TickFor(30);
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0]->ToTargetPacket<MessagePacket>().inside, "B");
  EXPECT_EQ(received[1]->ToTargetPacket<MessagePacket>().inside, "A");
}

TEST_F(Connection, PingIsAnsweredAndAResponseFiresOnce) {
  Connect();
  server.SendLine(WithType(kPing));
  auto answer = server.ReadLine();
  ASSERT_TRUE(answer);
  const auto ping = *engine::ParseJson(*answer);
  EXPECT_EQ(ping["ContainedType"], kPing);
  EXPECT_EQ(ping["ResponseTo"], -1);
  // WithType numbers its packets 1, so a different number shows the answer is a packet of its own
  // and not the ping echoed back.
  EXPECT_NE(ping["PacketID"], 1);

  auto request = std::make_shared<GenerateAuthPacket>();
  const int id = request->PacketID;
  int calls = 0;
  receiver->Request(request, [&](std::shared_ptr<DefaultPacket> reply) {
    ++calls;
    EXPECT_TRUE(reply->Is<CredGenResponse>());
  });
  auto sent = server.ReadLine();
  ASSERT_TRUE(sent);
  EXPECT_EQ((*engine::ParseJson(*sent))["PacketID"], id);
  const std::string reply = WithType("ServerControlSoftware.Externals.Shared.ResponsePacket.CredGenResponse", id);
  // No pending request has this number, so the callback must stay silent, yet the packet is still
  // raised as an event. The second copy of the reply below likewise finds its request gone: four
  // events, one call.
  server.SendLine(WithType(kMessage, id + 1));  // answers something else
  server.SendLine(reply);
  server.SendLine(reply);
  ASSERT_TRUE(PumpUntil([&] { return received.size() == 4; }));  // with the ping
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(receiver->pendingRequests(), 0u);
}

TEST_F(Connection, NoAcceptWithinASecondGivesTheTimeoutAlone) {
  LineServer full(0);
  // With the accept queue full the connection attempt hangs instead of being refused, which leaves
  // the receiver's own time-out to end it.
  full.FillBacklog(3);
  receiver = SCReceiver::Create("127.0.0.1", full.port(), true);
  receiver->eventSystem.On<InitialTimeoutEvent>([this](InitialTimeoutEvent&) { ++timeouts; });
  receiver->eventSystem.On<ConnectionReadyEvent>([this](ConnectionReadyEvent&) { ++readies; });
  const auto start = std::chrono::steady_clock::now();
  receiver->Start();
  ASSERT_TRUE(PumpUntil([&] { return timeouts.load() == 1; }));
  const auto waited = std::chrono::steady_clock::now() - start;
  // Ten milliseconds under the second leave room for timer rounding.
  EXPECT_GE(waited, std::chrono::milliseconds(990));
  TickFor(50);
  EXPECT_EQ(timeouts, 1);
  EXPECT_EQ(readies, 0);
  EXPECT_FALSE(receiver->Connected);
  EXPECT_FALSE(receiver->Active);
}

TEST_F(Connection, RefusedConnectionTimesOutAtOnce) {
  uint16_t closedPort;
  {
    LineServer gone;
    closedPort = gone.port();
  }
  receiver = SCReceiver::Create("127.0.0.1", closedPort, true);
  receiver->eventSystem.On<InitialTimeoutEvent>([this](InitialTimeoutEvent&) { ++timeouts; });
  receiver->Start();
  // The 900 ms limit lies below the one-second connect time-out, so passing shows that the refusal
  // itself raised the event.
  EXPECT_TRUE(PumpUntil([&] { return timeouts.load() == 1; }, 900));
}

// ---------------------------------------------------------------- hostile servers

TEST_F(Connection, GarbageIsDroppedAndGoodPacketsStillArrive) {
  Connect();
  // The first lines of each second are logged one by one (the rest counted): the unknown class first.
  const char* garbage[] = {"{\"ContainedType\":\"No.Such.Type\",\"PacketID\":3}", "\xff\xfe\x00 binary", "{{{{", "null", "[\"ContainedType\"]",
                           "{\"ContainedType\":\"ServerControlSoftware.Externals.Shared.ResponsePacket.VoteResponse\",\"Action\":7}"};
  for (const char* g : garbage) server.SendLine(g);
  // 200 000 bytes stay under the 1 048 576 byte line limit, so this tests deep nesting in the
  // parser and not the length rule.
  server.SendLine(std::string(100000, '[') + std::string(100000, ']'));
  server.SendLine(WithType(kMessage, -1, ",\"inside\":\"still here\""));
  ASSERT_TRUE(PumpUntil([&] { return received.size() == 2; }));
  // The unknown class arrives as a bare envelope; everything else was dropped with a logged line.
  // (Packets of one tick come last first, so the two may arrive in either order.)
  int envelopes = 0, messages = 0;
  for (auto& p : received) {
    // Comparing addresses accepts the base class itself and no class derived from it.
    envelopes += &p->Type() == &DefaultPacket::StaticType();
    messages += p->Is<MessagePacket>() && p->ToTargetPacket<MessagePacket>().inside == "still here";
  }
  EXPECT_EQ(envelopes, 1);
  EXPECT_EQ(messages, 1);
  EXPECT_TRUE(LoggedSomething("dropped"));
  EXPECT_TRUE(LoggedSomething("not ours"));
  EXPECT_TRUE(receiver->MyConnection()->open());
}

TEST_F(Connection, AnOverlongLineIsSkippedAndTheConnectionStays) {
  Connect();
  // Ten chunks of 1 MiB can fill the socket buffers and block the sender, so it needs its own
  // thread while this one keeps ticking.
  std::thread sender([&] {
    std::string chunk(1 << 20, 'x');
    server.SendRaw("{\"Error\":\"");
    for (int i = 0; i < 10; ++i) server.SendRaw(chunk);
    server.SendRaw("\"}\n");
    server.SendLine(WithType(kMessage, -1, ",\"inside\":\"after\""));
  });
  const bool arrived = PumpUntil([&] { return received.size() == 1; });
  // Joined before the ASSERT, which returns on failure; destroying a thread that is still joinable
  // ends the process.
  sender.join();
  ASSERT_TRUE(arrived);
  EXPECT_EQ(received[0]->ToTargetPacket<MessagePacket>().inside, "after");
  EXPECT_TRUE(LoggedSomething("longer than 1048576 bytes was dropped"));
}

TEST_F(Connection, AFloodClosesTheConnectionAndTicksStayShort) {
  Connect();
  std::atomic<bool> stop{false};
  std::thread flood([&] {
    // 100 000 packets within a second, a thousand to a line.
    std::string line;
    // A thousand pings of 140 bytes with 22-byte separators make about 162 kB, well within the
    // line limit, so it is the packet rate that is tested.
    for (int i = 0; i < 1000; ++i) {
      if (i) line += "<JSON_SPLIT_INDICATOR>";
      line += WithType(kPing);
    }
    for (int i = 0; i < 100 && !stop; ++i)
      if (!server.SendLine(line)) break;
  });
  const int64_t longest = TickFor(1500);
  RecordProperty("longest_pass_us", std::to_string(longest));
  stop = true;
  flood.join();
  EXPECT_FALSE(receiver->MyConnection()->open());
  EXPECT_TRUE(LoggedSomething("more than 1000 packets in a second"));
  EXPECT_TRUE(LoggedSomething("pings in a second"));
  // Events are raised a bounded number per tick, never the whole flood at once.
  EXPECT_LE(received.size(), 1000u);
  // The loop never waits for the network (the 2 ms budget itself is measured by apsis_bench).
  EXPECT_LT(longest, 100000);
}

TEST_F(Connection, ASilentServerNeverHoldsTheLoopAndRequestsAreGivenUp) {
  // The defaults are shared by all receivers. They are shortened just while Connect creates this
  // one and restored at once, so later tests keep the normal limits; the 600 ms of ticking below
  // is twice this time-out.
  SCReceiver::defaultLimits.requestTimeoutMs = 300;
  Connect();
  SCReceiver::defaultLimits = {};
  bool answered = false;
  receiver->Request(std::make_shared<GenerateAuthPacket>(), [&](auto) { answered = true; });
  const int64_t longest = TickFor(600);
  RecordProperty("longest_pass_us", std::to_string(longest));
  EXPECT_FALSE(answered);
  EXPECT_EQ(receiver->pendingRequests(), 0u);
  EXPECT_TRUE(LoggedSomething("request given up"));
  EXPECT_LT(longest, 100000);
}

TEST_F(Connection, ADrippingServerIsCutOff) {
  SCReceiver::defaultLimits.line.lineTimeoutMs = 1000;
  Connect();
  SCReceiver::defaultLimits = {};
  std::atomic<bool> stop{false};
  std::thread drip([&] {
    const std::string text = WithType(kMessage);
    for (size_t i = 0; i < text.size() && !stop; ++i) {
      if (!server.SendRaw(text.substr(i, 1))) break;
      // About one byte a second, and no line break ever comes, so the line cannot finish within
      // its 1000 ms. Sleeping in ten short steps lets stop end the thread quickly.
      for (int t = 0; t < 10 && !stop; ++t) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  const bool cut = PumpUntil([&] { return !receiver->MyConnection()->open(); });
  stop = true;
  drip.join();
  EXPECT_TRUE(cut);
  EXPECT_TRUE(received.empty());
  EXPECT_TRUE(LoggedSomething("unfinished"));
}

}  // namespace
}  // namespace apsis::sharing
