/*
 * Checks how Soundtrack picks its pieces, times the next one and fades, and when music may play in
 * flight. A scene test fills the list with silent clips of known length, steps the clock and
 * watches the index, the volume and whether a selection is scheduled. The last test calls the
 * flight rule directly, without a scene.
 */
#include "core/soundtrack.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/component_types.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/engine.hpp"
#include "engine/node.hpp"
#include "planets/asset_loader.hpp"
#include "planets/planet.hpp"

namespace apsis {
namespace {

constexpr double kFrame = 0.05;

// A silent clip that still knows its length.
std::shared_ptr<engine::AudioClip> ClipOf(float seconds) {
  // At 100 samples a second even a piece of 300 s takes only 30000 samples.
  return engine::AudioClip::FromSamples(std::vector<int16_t>(static_cast<size_t>(seconds * 100), 0), 100);
}

class SoundtrackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    node = engine::Node::Create("Soundtrack");
    track = node->AddComponent<Soundtrack>();
  }
  void AddPiece(float seconds, float pitch = 1, bool enabled = true) {
    Soundtrack::SoundtrackPiece piece;
    piece.soundtracks = "piece " + std::to_string(track->soundtracks.size());
    piece.clip = ClipOf(seconds);
    piece.pitch = pitch;
    piece.enabled = enabled;
    track->soundtracks.push_back(piece);
  }
  void Run(double seconds) {
    // The small amount taken off keeps rounding in the summed clock from adding one frame too
    // many.
    const double end = eng.time() + seconds - 1e-9;
    while (eng.time() < end) eng.Frame(kFrame);
  }
  engine::Engine eng;
  engine::Node* node = nullptr;
  Soundtrack* track = nullptr;
};

TEST_F(SoundtrackTest, NextPieceFollowsAfterLengthOverPitchPlusDelay) {
  AddPiece(120, 1.2f);
  AddPiece(120, 1.2f);
  track->delay = 5;
  eng.Frame(kFrame);
  EXPECT_TRUE(track->selectionScheduled());  // one real second before the first piece
  // An index of -1 means that no piece has been chosen yet.
  EXPECT_EQ(track->index, -1);
  Run(1.0);
  const int first = track->index;
  ASSERT_GE(first, 0);
  EXPECT_FLOAT_EQ(track->audioSource->pitch(), 1.2f);
  // 120 s at pitch 1.2 last 100 s, and the delay adds 5. The checks fall about 0.1 s before and
  // after those 105 s.
  Run(105 - 0.1);
  EXPECT_EQ(track->index, first);
  Run(0.2);
  // A piece never follows itself while another is enabled, so with two pieces the index is certain
  // to change.
  EXPECT_NE(track->index, first);
}

TEST_F(SoundtrackTest, TwoPiecesAlternateAndOneEnabledPieceRepeats) {
  AddPiece(2);
  AddPiece(2);
  AddPiece(2, 1, false);
  int last = -1;
  // The choice is random, so it is repeated often enough that a wrong pick would hardly slip
  // through.
  for (int i = 0; i < 50; ++i) {
    track->SelectRandomSoundtrack();
    EXPECT_NE(track->index, last);
    EXPECT_NE(track->index, 2) << "a disabled piece played";
    last = track->index;
  }

  // With one enabled piece left, the rule against repeats has to give way or the music would stop.
  track->soundtracks[1].enabled = false;
  Run(10);
  EXPECT_EQ(track->index, 0);
  EXPECT_TRUE(track->selectionScheduled());  // it goes on, with the only piece left
}

TEST_F(SoundtrackTest, NoEnabledPiecePlaysNothing) {
  AddPiece(2, 1, false);
  Run(5);
  EXPECT_EQ(track->index, -1);
  EXPECT_FALSE(track->playing());
}

TEST_F(SoundtrackTest, FadesInOverTenSecondsAndOutThenStops) {
  AddPiece(300);
  AddPiece(300);
  // Just past the one second of waiting, so the fade has only begun.
  Run(1.1);
  ASSERT_TRUE(track->playing());
  const float target = track->soundtracks[track->index].volume;
  Run(5);
  // About half of the ten seconds have passed; the tolerance covers the 0.1 s the piece was
  // already playing.
  EXPECT_NEAR(track->audioSource->volume(), target / 2, target * 0.02);
  Run(5.5);
  EXPECT_FLOAT_EQ(track->audioSource->volume(), target);

  // Clearing the flag does not stop the piece but fades it out over the same ten seconds, so it
  // still plays halfway through.
  track->playingSoundtrack = false;
  Run(5);
  EXPECT_NEAR(track->audioSource->volume(), target / 2, target * 0.02);
  EXPECT_TRUE(track->playing());
  Run(5.5);
  EXPECT_FALSE(track->playing());
  // The next selection is dropped too, or a new piece would start after the fade.
  EXPECT_FALSE(track->selectionScheduled());
}

TEST_F(SoundtrackTest, SwitchedOffStopsAtOnceAndStartsAfreshWhenOn) {
  AddPiece(300);
  AddPiece(300);
  Run(3);
  ASSERT_TRUE(track->playing());
  // Switching the node off skips the fade and takes effect at once, so no frame is run before the
  // checks.
  node->SetActive(false);
  EXPECT_FALSE(track->playing());
  EXPECT_FALSE(track->selectionScheduled());
  EXPECT_EQ(track->audioSource->volume(), 0);
  node->SetActive(true);
  // The one-second wait applies again after switching on.
  Run(1.1);
  EXPECT_TRUE(track->playing());
}

TEST(SoundtrackFlight, SilentOnlyWhileClimbingThroughTheHomeAtmosphere) {
  Planet home, airless, foreign;
  home.data.BASE_DATA.name = AssetLoader::startBodyName;
  home.data.hasAtmosphere = true;
  home.data.ATMOSPHERE_DATA.PHYSICS.height = 30000;
  airless.data.BASE_DATA.name = AssetLoader::startBodyName;
  // Copied from home, so it has the same atmosphere and differs only in its name.
  foreign = home;
  foreign.data.BASE_DATA.name = "Elsewhere";
  // Music is held back up to and including the top of the home atmosphere: 30000 is silent and
  // 30001 plays. Without a vessel the height does not matter.
  struct Case {
    bool vessel;
    const Planet* body;
    double height;
    bool plays;
  } cases[] = {
      {false, &home, 50000, false},  // nothing flying
      {true, &home, 100, false},     {true, &home, 30000, false}, {true, &home, 30001, true},
      {true, &airless, 100, true},   {true, &foreign, 100, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Soundtrack::ShouldPlayInFlight(c.vessel, c.body, c.height), c.plays)
        << c.body->data.BASE_DATA.name << " at " << c.height;
}

}  // namespace
}  // namespace apsis
