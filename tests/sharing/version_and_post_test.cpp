// Version numbers, the built-in service record and the shared-rocket list item.
#include <gtest/gtest.h>

#include "engine/engine.hpp"
#include "engine/node.hpp"
#include "engine/ui/ui_text.hpp"
#include "flight/modules/move_module.hpp"
#include "sharing/master_info.hpp"
#include "sharing/rocket_post.hpp"
#include "sharing/version.hpp"

namespace apsis::sharing {
namespace {

TEST(Versions, CompareVersionComparesPartsAsNumbers) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  const Case cases[] = {
      {"1.35", "1.4", 1}, {"1.4", "1.35", -1}, {"1.35", "1.35", 0}, {"2", "1.9", 1},
      {"1.35.1", "1.35", 0},  // extra parts are ignored
      {"0.5", "0.05", 0},     // 5 and 05 are the same number
  };
  for (const auto& c : cases) EXPECT_EQ(VersionHolder::CompareVersion(c.a, c.b), c.expected) << c.a << " " << c.b;

  // The part that is not a number reads as 0, and the text form puts a V in front.
  EXPECT_EQ(Version("1.x.3").VersionString(), "V1.0.3");
  EXPECT_TRUE(Version("1.35") > Version("1.4"));
  // Unlike CompareVersion, which finds "1.35.1" and "1.35" equal, the operators do take the third
  // part into account.
  EXPECT_TRUE(Version("1.4.1") > Version("1.4"));
  EXPECT_TRUE(Version("1.4") < Version("1.4.1"));
  EXPECT_FALSE(Version("1.4") < Version("1.4"));
  EXPECT_EQ(Version("3.2").VersionListString(), (std::vector<std::string>{"3", "2"}));

  ErrorLog log;
  EXPECT_EQ(log.GetStage(), "Inititiation");
  log.Errors.push_back(VersionParseError("Sharing"));
  // Setting a stage drops the errors gathered so far, which is why one is pushed first.
  log.SetStage("Connect");
  EXPECT_TRUE(log.Errors.empty());
}

TEST(Versions, TheBuiltInRecordNamesTheServiceAndItsVersions) {
  auto info = MasterInfo::Fetch();
  // An ASSERT rather than an EXPECT, because the lines below dereference info.
  ASSERT_TRUE(info);
  EXPECT_FALSE(info->REDIRECT.empty());
  EXPECT_EQ(info->Version.Master, VersionHolder::ClientVersion);
  EXPECT_EQ(info->Version.Sharing.Protocol, VersionHolder::ProtocolVersion);
  EXPECT_EQ(info->Version.Sharing.Client, VersionHolder::SharingVersion);
  // Well-formed JSON without the version fields is refused just like text that is not JSON at all;
  // neither gives a half-filled record.
  EXPECT_FALSE(MasterInfo::Parse("{\"Version\":{}}"));
  EXPECT_FALSE(MasterInfo::Parse("not json"));
}

TEST(RocketPostTest, ScoreText) {
  // Digits are cut off, not rounded: 9999 gives "9.9k" and 25999 gives "25k". One decimal is shown
  // from 1000 up to 9999 and none from 10000 on, while negative scores stay plain.
  const std::pair<int, const char*> cases[] = {{-5, "-5"},     {0, "0"},       {999, "999"},   {1000, "1.0k"},
                                               {1234, "1.2k"}, {9999, "9.9k"}, {10000, "10k"}, {25999, "25k"}};
  for (auto [score, text] : cases) EXPECT_EQ(RocketPost::GetScoreString(score), text) << score;
}

TEST(RocketPostTest, LoadPageFillsTheItemAndShowsItsMarks) {
  engine::Engine eng;
  engine::Node* item = engine::Node::Create("Post");
  auto* post = item->AddComponent<RocketPost>();
  post->titleText = engine::Node::Create("Title", item)->AddComponent<engine::UIText>();
  post->idText = engine::Node::Create("Id", item)->AddComponent<engine::UIText>();
  post->scoreText = engine::Node::Create("Score", item)->AddComponent<engine::UIText>();
  post->upVoteHighlight = engine::Node::Create("Up", item);
  post->downVoteHightlight = engine::Node::Create("Down", item);
  post->deleteButton = engine::Node::Create("Delete", item);
  // Called before LoadPage so that the activeSelf check on the item tests what loading does, not
  // the state the node was created in.
  post->HidePage();

  // Of the three flags only the middle one is false, and only the down-vote highlight is expected
  // to be off afterwards. The score goes through the same shortening as above, so 1234 shows as
  // "1.2k".
  post->LoadPage("Moon lander", "r-17", 1234, true, false, true);
  EXPECT_TRUE(item->activeSelf());
  EXPECT_EQ(post->titleText->text, "Moon lander");
  EXPECT_EQ(post->idText->text, "r-17");
  EXPECT_EQ(post->ID, "r-17");
  EXPECT_EQ(post->scoreText->text, "1.2k");
  EXPECT_TRUE(post->upVoteHighlight->activeSelf());
  EXPECT_FALSE(post->downVoteHightlight->activeSelf());
  EXPECT_TRUE(post->deleteButton->activeSelf());

  auto* anim = item->AddComponent<MoveModule>();
  anim->animationTime = 1;
  post->anim = anim;
  // The one frame runs before the animation starts and none follows, so time must still be 0 while
  // targetTime already equals the animationTime of 1.
  eng.Frame(0.02);
  post->PlayAnimation();
  EXPECT_FLOAT_EQ(anim->targetTime.floatValue(), 1);
  EXPECT_FLOAT_EQ(anim->time.floatValue(), 0);
  EXPECT_TRUE(anim->running());
}

}  // namespace
}  // namespace apsis::sharing
