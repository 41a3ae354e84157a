// The shipped music and click decode (tools/make_sounds.py writes them) and the soundtrack names
// pieces that exist.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/audio/audio.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/files.hpp"
#include "engine/json.hpp"

namespace apsis::engine {
namespace {

// Collects the distinct piece names from the Soundtrack components on the scene's top-level nodes,
// then decodes each piece and the click and bounds their lengths. A name that yields no clip fails
// here.
TEST(ShippedSounds, SoundtrackPiecesAndClickDecode) {
  ASSERT_TRUE(Audio::Open()) << "the dummy driver decodes without a sound card";
  const auto text = files::ReadText(files::DataDir() / "Templates" / "Scene Audio.json");
  ASSERT_TRUE(text);
  const Json scene = Json::parse(*text);
  std::set<std::string> pieces;
  for (const auto& node : scene.at("children"))
    for (const auto& c : node.value("components", Json::array()))
      if (c.value("type", "") == "Soundtrack")
        for (const auto& piece : c.at("fields").at("soundtracks")) pieces.insert(piece.at("soundtracks").get<std::string>());
  // The set counts a repeated piece once, so this asks for three different ones.
  EXPECT_GE(pieces.size(), 3u);
  for (const auto& name : pieces) {
    // Template names are relative to the Music folder; the click lies outside it.
    auto clip = AudioClip::Load("Music/" + name);
    ASSERT_NE(clip, nullptr) << name;
    EXPECT_GT(clip->length(), 45) << name;
    EXPECT_LT(clip->length(), 180) << name;
  }
  auto click = AudioClip::Load("Click");
  ASSERT_NE(click, nullptr);
  EXPECT_GT(click->length(), 0.02f);
  EXPECT_LT(click->length(), 0.2f);
}

}  // namespace
}  // namespace apsis::engine
