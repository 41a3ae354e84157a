// The news line: the page's news stretch, and the download from an HTTPS server of the tests' own
// whose certificate must validate against the CA given and match the host name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/engine.hpp"
#include "engine/files.hpp"
#include "engine/node.hpp"
#include "engine/store.hpp"
#include "engine/ui/ui_text.hpp"
#include "sharing/news_manager.hpp"

namespace apsis::sharing {
namespace {

// Checks the news line in two halves: ParseNewsPage on literal pages, then NewsManager downloading
// over HTTPS from a helper process. A download test calls Serve, which starts the helper and
// stores its address and CA file, then Show, which builds the panel and runs frames until the
// manager is done. The last title shown lives in the main store and decides whether news counts as
// new, so the fixture closes that store and gives each test its own user directory.
TEST(NewsPage, TheFirstStretchGivesTitleAndBody) {
  struct Case {
    const char* page;
    const char* title;  // null: no news
    const char* body;
  };
  // In the second row the first stretch is "T:a;b;c:ignored": the title ends at the first colon,
  // the body at the next one, and each semicolon becomes a line feed. Later stretches are not
  // looked at.
  const Case cases[] = {
      {"<html><!news>Launch day:Line one;Line two<!news></html>", "Launch day", "Line one\nLine two"},
      {"x<!news>T:a;b;c:ignored<!news>y<!news>Other:z<!news>", "T", "a\nb\nc"},
      {"<!news>Empty body:<!news>", "Empty body", ""},
      // A stretch broken by a line feed is not one; the next whole one is.
      {"<!news>broken\n<!news>Next:ok<!news>", "Next", "ok"},
      {"no markers at all", nullptr, nullptr},
      {"<!news>only one marker", nullptr, nullptr},
      {"<!news>No colon here<!news>", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    NewsParse parsed = ParseNewsPage(c.page);
    // Failure rows stop here, since the checks below dereference parsed.news.
    if (!c.title) {
      EXPECT_FALSE(parsed.news);
      EXPECT_FALSE(parsed.error.empty());
      continue;
    }
    ASSERT_TRUE(parsed.news);
    EXPECT_EQ(parsed.news->title, c.title);
    EXPECT_EQ(parsed.news->body, c.body);
  }
}

class NewsDownload : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Process id and test name together keep tests that run side by side out of each other's
    // files.
    dir = std::filesystem::temp_directory_path() / ("apsis-news-" + std::to_string(getpid()) + "-" + info->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::Store::CloseMain();
    engine::files::SetUserDir(dir / "user");
  }
  void TearDown() override {
    // pclose waits for the helper to exit. The pointer is null in tests that never started one or
    // have closed it already.
    if (server) pclose(server);
    NewsManager::caFile.clear();
    engine::Store::CloseMain();
    std::filesystem::remove_all(dir);
  }

  // Starts the server with a certificate of the given kind and points the news at it.
  void Serve(const char* kind, const std::string& page) {
    // Written before the helper starts, because the helper is handed its path.
    engine::files::WriteTextAtomic(dir / "page.html", page);
    const std::string command = std::string("/usr/bin/python3 ") + APSIS_SOURCE_DIR + "/tests/sharing/news_server.py " +
                                (dir / "certs").string() + " " + kind + " " + (dir / "page.html").string();
    server = popen(command.c_str(), "r");
    ASSERT_NE(server, nullptr);
    int port = 0;
    char ca[4096] = {};
    // Blocks until the helper has printed its port and CA path, so the address stored below is
    // complete. The width 4095 leaves one byte of the buffer for the terminator, and %s stops at
    // white space, so the path may not contain any.
    ASSERT_EQ(fscanf(server, "PORT %d\nCA %4095s", &port, ca), 2);
    NewsManager::caFile = ca;
    // The host must be the name localhost, because the certificate is matched against it.
    engine::Store::Main().SetString(NewsManager::kAddressKey, "https://localhost:" + std::to_string(port) + "/news");
  }

  // A scene with the news panel; frames until the news is shown (bounded).
  NewsManager& Show() {
    engine::Node* panel = engine::Node::Create("News");
    title = engine::Node::Create("Title", panel)->AddComponent<engine::UIText>();
    text = engine::Node::Create("Text", panel)->AddComponent<engine::UIText>();
    header = engine::Node::Create("Header", panel);
    // Hidden first, so that a visible header afterwards can only come from the manager.
    header->SetActive(false);
    auto* news = panel->AddComponent<NewsManager>();
    news->newsTitle = title;
    news->newsText = text;
    news->newsHeader = header;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    // The download runs in real time while frames advance engine time by 0.02 each, so the limit
    // is taken from the steady clock and the short sleep keeps the loop from spinning.
    while (!news->done() && std::chrono::steady_clock::now() < end) {
      eng.Frame(0.02);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(news->done());
    return *news;
  }

  std::filesystem::path dir;
  // Null whenever no helper is running; TearDown relies on that.
  FILE* server = nullptr;
  engine::Engine eng;
  engine::UIText* title = nullptr;
  engine::UIText* text = nullptr;
  engine::Node* header = nullptr;
};

TEST_F(NewsDownload, NewsFromATrustedServerIsShownAndMarkedNewOnce) {
  Serve("good", "<p><!news>Launch day:Line one;Line two<!news></p>");
  NewsManager& news = Show();
  EXPECT_EQ(title->text, "Launch day");
  EXPECT_EQ(text->text, "Line one\nLine two");
  EXPECT_TRUE(header->activeSelf());
  EXPECT_TRUE(news.isNew());
  EXPECT_EQ(engine::Store::Main().GetString(NewsManager::kTitleKey), "Launch day");
}

TEST_F(NewsDownload, TheSameTitleAgainHasNoMarker) {
  // Stored before the manager runs, so the downloaded title equals the remembered one. The
  // comparison goes by title.
  engine::Store::Main().SetString(NewsManager::kTitleKey, "Launch day");
  Serve("good", "<!news>Launch day:Line one<!news>");
  NewsManager& news = Show();
  EXPECT_EQ(title->text, "Launch day");
  EXPECT_FALSE(header->activeSelf());
  EXPECT_FALSE(news.isNew());
}

TEST_F(NewsDownload, APageWithoutNewsSaysSomethingWentWrong) {
  engine::Store::Main().SetString(NewsManager::kTitleKey, "Old");
  Serve("good", "<p>Launch day without markers</p>");
  Show();
  EXPECT_EQ(title->text, "Something went wrong...");
  EXPECT_FALSE(text->text.empty());
  EXPECT_FALSE(header->activeSelf());
  // A failed fetch must leave the remembered title alone, or the next good page would be compared
  // with the wrong one.
  EXPECT_EQ(engine::Store::Main().GetString(NewsManager::kTitleKey), "Old");
}

TEST_F(NewsDownload, WithNoAddressSetTheNewsLineIsHiddenAndNothingIsFetched) {
  engine::Node* panel = engine::Node::Create("News");
  title = engine::Node::Create("Title", panel)->AddComponent<engine::UIText>();
  auto* news = panel->AddComponent<NewsManager>();
  news->newsTitle = title;
  // Show can't be used here: it waits for done(), which stays false when nothing is fetched.
  for (int i = 0; i < 20; ++i) eng.Frame(0.02);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(news->done());
  EXPECT_TRUE(title->text.empty());
}

TEST_F(NewsDownload, UntrustedCertificatesAreRejected) {
  for (const char* kind : {"wronghost", "selfsigned", "expired"}) {
    SCOPED_TRACE(kind);
    Serve(kind, "<!news>Should not show:x<!news>");
    // Each round builds another panel and repoints title and text to it, so the checks read this
    // round's result.
    Show();
    EXPECT_EQ(title->text, "Something went wrong...");
    EXPECT_NE(text->text.find("certificate"), std::string::npos) << text->text;  // the failure's description
    EXPECT_FALSE(engine::Store::Main().Has(NewsManager::kTitleKey));
    // Closed and nulled in each round, so the next Serve does not overwrite an open pipe and
    // TearDown does not close the last one twice.
    pclose(server);
    server = nullptr;
  }
}

}  // namespace
}  // namespace apsis::sharing
