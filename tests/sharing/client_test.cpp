// The tracker and client against a sharing service of the tests' own on 127.0.0.1: credentials
// issued, stored and reused, the reconnection after an authentication error, and the messages the
// player sees.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../core/menu_fixture.hpp"
#include "engine/files.hpp"
#include "engine/json.hpp"
#include "engine/log.hpp"
#include "engine/store.hpp"
#include "line_server.hpp"
#include "sharing/client.hpp"
#include "sharing/game_tracker.hpp"
#include "sharing/master_info.hpp"
#include "sharing/sharing_messages.hpp"
#include "sharing/sync_context.hpp"
#include "sharing/transport_packets.hpp"
#include "sharing/updateable_object.hpp"

namespace apsis::sharing {
namespace {

using engine::Json;
using testing::LineServer;
using testing::Pieces;
using testing::PumpUntil;

// Keys that Issue hands out. The logging test searches the log for these exact strings, so they
// must not be words that a log line could contain for another reason.
const char* const kSecret1 = "first-secret-key";
const char* const kSecret2 = "second-secret-key";

// Runs the tracker inside the menu scene against a LineServer of its own. Test bodies play the
// server by hand: accept, read with Expect, answer with SendLine, then run frames until the client
// has reacted.
class ClientTest : public MenuSceneTest {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Process id and test name keep tests that run at the same time out of each other's folders; a
    // folder left by an earlier process with the same id is removed next.
    userDir = std::filesystem::temp_directory_path() /
              ("apsis-sharing-" + std::to_string(getpid()) + "-" + info->name());
    std::filesystem::remove_all(userDir);
    // The store is closed before the user folder moves; Main() is next used below for the server
    // settings, once the new folder is set.
    engine::Store::CloseMain();
    engine::files::SetUserDir(userDir);
    MenuSceneTest::SetUp();
    // The sink captures the fixture and can be called from another thread, hence the lock here and
    // wherever logged is read.
    engine::SetLogSink([this](engine::LogLevel, const std::string& line) {
      std::lock_guard lock(logMutex);
      logged.push_back(line);
    });
    // Address and port go into the store before the tracker exists. NoServerShowsCouldNotConnect
    // replaces the port after SetUp, so it must not be read before StartConnection.
    engine::Store::Main().SetString(MasterInfo::kServerKey, "127.0.0.1");
    engine::Store::Main().SetInt(MasterInfo::kPortKey, server.port());
    // The ticker is shared by the whole test program and this lambda holds the fixture, so
    // TearDown has to put the plain one back.
    testing::Ticker() = [this] { eng.Frame(kFrame); };
    GameTracker::Initialize();
    ASSERT_TRUE(GameTracker::main);
  }
  void TearDown() override {
    testing::Ticker() = [] { UpdateableObject::InternalTick(); };
    engine::SetLogSink(nullptr);
    engine::Store::CloseMain();
    std::filesystem::remove_all(userDir);
  }

  // Packets from the client until one of the given class arrives (pings and the rest collected).
  std::optional<Json> Expect(const PacketType& type, int timeoutMs = testing::kWaitMs) {
    // One deadline covers the whole call, but it is checked after the buffered pieces, so packets
    // already received are still looked at when time is up.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
      while (!pieces.empty()) {
        auto j = engine::ParseJson(pieces.front());
        // Pieces ahead of the match are lost and those behind it stay for the next call, so a test
        // must expect packets in the order they are sent. From "ready, auth", expecting auth first
        // would discard ready.
        pieces.erase(pieces.begin());
        if (j && (*j)["ContainedType"] == type.name) return j;
      }
      if (std::chrono::steady_clock::now() >= end) return std::nullopt;
      // Short reads keep the deadline exact to about 50 ms. The assignment loses nothing, since
      // pieces is empty here.
      if (auto line = server.ReadLine(50)) pieces = Pieces(*line);
    }
  }
  // Builds the answer to the request whose PacketID is responseTo. The keys are filled in even
  // when success is false, so a client that ignored Success would be caught storing them.
  std::string Issue(int responseTo, bool success = true) {
    CredGenResponse reply;
    reply.ResponseTo = responseTo;
    reply.Success = success;
    reply.Credentials = AuthID{7, kSecret1, kSecret2};
    return reply.ToSendable();
  }
  bool Frames(const std::function<bool()>& done, int timeoutMs = testing::kWaitMs) { return PumpUntil(done, timeoutMs); }

  std::filesystem::path userDir;
  LineServer server;
  std::vector<std::string> pieces;  // received from the client, not yet looked at
  std::mutex logMutex;
  std::vector<std::string> logged;
};

TEST_F(ClientTest, FreshCredentialsAreIssuedStoredPrivatelyAndNeverLogged) {
  bool after = false;
  GameTracker::main->StartConnection([&] { after = true; });
  ASSERT_TRUE(server.Accept());
  ASSERT_TRUE(Expect(ClientReadyPacket::StaticType()));
  auto request = Expect(GenerateAuthPacket::StaticType());
  ASSERT_TRUE(request);
  EXPECT_TRUE(GameTracker::main->clientInitiated);
  server.SendLine(Issue((*request)["PacketID"]));
  ASSERT_TRUE(Frames([&] { return after; }));

  const auto path = userDir / "myCredentials";
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const Json stored = *engine::ParseJson(*engine::files::ReadText(path));
  // Comparing parsed values ignores layout and key order, which is why the indentation gets a
  // check of its own on the raw text.
  EXPECT_EQ(stored, Json::parse(R"({"ID":7,"KEY1":"first-secret-key","KEY2":"second-secret-key"})"));
  EXPECT_NE(engine::files::ReadText(path)->find('\n'), std::string::npos);  // indented

  // Requests that act for the player carry the credentials.
  auto vote = std::make_shared<VotePacket>();
  // The vote was made without credentials, so any that arrive at the server were filled in by
  // AuthedRequest.
  GameTracker::main->client->AuthedRequest(vote, nullptr);
  auto sent = Expect(VotePacket::StaticType());
  ASSERT_TRUE(sent);
  EXPECT_EQ((*sent)["Credentials"]["KEY1"], kSecret1);

  std::lock_guard lock(logMutex);
  for (const auto& line : logged) {
    EXPECT_EQ(line.find(kSecret1), std::string::npos) << line;
    EXPECT_EQ(line.find(kSecret2), std::string::npos) << line;
  }
}

TEST_F(ClientTest, StoredCredentialsAreUsedWithoutAsking) {
  // ID 3 differs from the 7 that Issue gives, so the ID found later tells stored credentials from
  // issued ones.
  ASSERT_TRUE(Client::StoreCredentials({3, "a", "b"}));
  bool after = false;
  GameTracker::main->StartConnection([&] { after = true; });
  ASSERT_TRUE(server.Accept());
  ASSERT_TRUE(Expect(ClientReadyPacket::StaticType()));
  ASSERT_TRUE(Frames([&] { return after; }));
  EXPECT_EQ(GameTracker::main->client->myCredentials->ID, 3);
  EXPECT_FALSE(Expect(GenerateAuthPacket::StaticType(), 200));
}

TEST_F(ClientTest, UnreadableCredentialsAreReplacedByNewOnes) {
  // Three ways to fail: text that does not parse, JSON that is not an object, and an object whose
  // ID has the wrong type. The last one is still on disk when the connection starts.
  for (const char* text : {"not json {", "[]", R"({"ID":"seven"})"}) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(engine::files::WriteTextAtomic(Client::CredentialsPath(), text));
    EXPECT_FALSE(Client::LoadCredentials());
  }
  bool after = false;
  GameTracker::main->StartConnection([&] { after = true; });
  ASSERT_TRUE(server.Accept());
  auto request = Expect(GenerateAuthPacket::StaticType());
  ASSERT_TRUE(request);
  server.SendLine(Issue((*request)["PacketID"]));
  ASSERT_TRUE(Frames([&] { return after; }));
  EXPECT_EQ(Client::LoadCredentials()->KEY2, kSecret2);
}

TEST_F(ClientTest, RefusedCredentialsLeaveTheClientWithoutAndAfterNeverRuns) {
  bool after = false;
  GameTracker::main->StartConnection([&] { after = true; });
  ASSERT_TRUE(server.Accept());
  auto request = Expect(GenerateAuthPacket::StaticType());
  ASSERT_TRUE(request);
  server.SendLine(Issue((*request)["PacketID"], false));
  EXPECT_FALSE(Frames([&] { return after; }, 300));
  EXPECT_FALSE(GameTracker::main->client->myCredentials);
  EXPECT_FALSE(std::filesystem::exists(Client::CredentialsPath()));
}

TEST_F(ClientTest, AuthenticationErrorRenewsCredentialsAndReconnects) {
  ASSERT_TRUE(Client::StoreCredentials({3, "old", "old"}));
  bool after = false;
  GameTracker::main->StartConnection([&] { after = true; });
  ASSERT_TRUE(server.Accept());
  ASSERT_TRUE(Frames([&] { return after; }));
  // Kept because the test closes this descriptor itself before accepting the second connection.
  const int firstFd = server.clientFd();

  // Puts a message on screen so that the empty text checked after the reconnection shows it was
  // cleared.
  MenuManager::ShowMsg("something else");
  ServerErrorPacket refused("CheckAuth", "AUTHENTICATION");
  ServerErrorPacket other("CheckAuth", "AUTHENTICATION_");
  // One line carries a near miss of the error text and the real error twice; the count at the end
  // still allows just one registered object.
  server.SendLine(other.ToSendable() + "<JSON_SPLIT_INDICATOR>" + refused.ToSendable() +
                  "<JSON_SPLIT_INDICATOR>" + refused.ToSendable());
  // The old connection is retired and a new one made, asking for new credentials.
  ASSERT_TRUE(server.WaitClientClosed());
  ::close(firstFd);
  ASSERT_TRUE(server.Accept());
  EXPECT_EQ(menu->messageText(), "");
  EXPECT_FALSE(std::filesystem::exists(Client::CredentialsPath()));
  auto request = Expect(GenerateAuthPacket::StaticType());
  ASSERT_TRUE(request);
  server.SendLine(Issue((*request)["PacketID"]));
  ASSERT_TRUE(Frames([&] { return menu->messageText() == "Reconnected"; }));
  EXPECT_EQ(Client::LoadCredentials()->KEY1, kSecret1);
  EXPECT_EQ(UpdateableObject::RegisteredCount(), 1u);
}

TEST_F(ClientTest, AServerThatRefusesEveryCredentialIsNotReconnectedToEndlessly) {
  GameTracker::main->StartConnection(nullptr);
  const std::string refused = ServerErrorPacket("CheckAuth", "AUTHENTICATION").ToSendable();
  // The first connection and three reconnections are refused; then the tracker gives up.
  for (int connection = 0; connection < 1 + GameTracker::kMaxAuthReconnectsPerMinute; ++connection) {
    SCOPED_TRACE(connection);
    server.CloseClient();
    // Packets left from the previous connection could otherwise satisfy the wait for this one's
    // ready packet.
    pieces.clear();
    ASSERT_TRUE(server.Accept());
    ASSERT_TRUE(Expect(ClientReadyPacket::StaticType()));
    server.SendLine(refused);
  }
  ASSERT_TRUE(Frames([&] { return menu->messageText() == "Could not connect to server"; }));
  server.CloseClient();
  EXPECT_FALSE(server.Accept(300));
  EXPECT_FALSE(GameTracker::main->client);
}

TEST_F(ClientTest, NoServerShowsCouldNotConnect) {
  uint16_t closedPort;
  {
    LineServer gone;
    // The port was free a moment ago and nobody listens on it once the server leaves this scope,
    // so connecting is refused.
    closedPort = gone.port();
  }
  engine::Store::Main().SetInt(MasterInfo::kPortKey, closedPort);
  bool after = false;
  GameTracker::main->StartConnection([&] { after = true; });
  ASSERT_TRUE(Frames([&] { return menu->messageText() == "Could not connect to server"; }));
  EXPECT_FALSE(after);
}

TEST_F(ClientTest, OneTrackerPerRunThroughSceneChanges) {
  GameTracker* first = GameTracker::main.get();
  eng.RegisterScene("Elsewhere", [] {});
  ASSERT_TRUE(eng.LoadScene("Elsewhere"));
  eng.Frame(kFrame);
  eng.Frame(kFrame);
  GameTracker::Initialize();  // as the next scene's start does
  EXPECT_EQ(GameTracker::main.get(), first);
  int trackers = 0;
  // Counts root nodes by name, adding 1 for each match; the pointer check alone would miss a
  // second node left in the tree.
  for (const auto& root : eng.roots()) trackers += root->name() == GameTracker::kNodeName;
  EXPECT_EQ(trackers, 1);
}

}  // namespace
}  // namespace apsis::sharing
