// The shipped Two-Stage Orbiter launched through the ToLaunch record, as the build scene leaves it,
// in the program itself: the flight runs headless and its picture shows the rocket on the pad.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/files.hpp"
#include "engine/render/image.hpp"
#include "support/program_run.hpp"
#include "support/temp_folder.hpp"

namespace {

using apsis::testing::ProgramRun;

class FlightLaunch : public apsis::testing::UserDirTest {
 protected:
  void SetUp() override {
    const auto design = apsis::engine::files::ReadText(apsis::engine::files::DataDir() / "Blueprints" / "Two-Stage Orbiter.bp");
    ASSERT_TRUE(design);
    const ProgramRun stored = Run({"record", "set", "ToLaunch", *design});
    ASSERT_EQ(stored.exitCode, 0) << stored.all();
  }
  ProgramRun Run(std::vector<std::string> args) { return apsis::testing::RunProgram(args, {userDir}); }
};

TEST_F(FlightLaunch, TheTwoStageOrbiterRuns600FramesHeadless) {
  const ProgramRun r = Run({"--headless", "--scene", "Game", "--frames", "600"});
  EXPECT_EQ(r.exitCode, 0) << r.all();
  EXPECT_NE(r.err.find("Started new world"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("No rocket was placed"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
}

TEST_F(FlightLaunch, ThePictureOfThePadShowsTheRocketStandingOnIt) {
  const std::string png = (folder.path() / "pad.png").string();
  const ProgramRun r = Run({"shot", "--scene", "Game", "--size", "360x640", "--frames", "60", png});
  ASSERT_EQ(r.exitCode, 0) << r.all();
  const auto image = apsis::engine::ReadImage(png);
  ASSERT_TRUE(image);
  // Rows count from the bottom. The camera looks at the rocket's centre of mass: the pad's yellow
  // hazard edge runs across the lower part of the picture, the rocket's body stands in the middle
  // above it, and the sky is beside it.
  auto yellow = [](const uint8_t* p) { return p[0] > 180 && p[1] > 130 && p[2] < 90; };
  // The rocket's metal is a light grey, the home sky a clear blue.
  auto metal = [](const uint8_t* p) { return p[0] > 110 && p[1] > 110 && p[2] > 110 && p[2] < p[0] + 40; };
  auto sky = [](const uint8_t* p) { return p[2] > p[0] + 60 && p[2] > 150; };
  const int w = image->width, h = image->height;
  int edgeRow = -1;
  for (int y = h / 2; y > 0 && edgeRow < 0; --y) {
    int count = 0;
    for (int x = 0; x < w; ++x) count += yellow(image->At(x, y));
    if (count > w / 4) edgeRow = y;
  }
  ASSERT_GT(edgeRow, 0) << "no pad edge in the lower half " << w << "x" << h << " " << int(image->At(w / 2, h * 9 / 10)[0]) << "," << int(image->At(w / 2, h * 9 / 10)[1]) << " ch " << image->channels;
  EXPECT_TRUE(metal(image->At(w / 2, h / 2))) << "no rocket above the pad";
  EXPECT_TRUE(metal(image->At(w / 2, (h / 2 + edgeRow) / 2)));
  EXPECT_TRUE(sky(image->At(w / 20, h * 3 / 4))) << "no sky beside the rocket";
}

}  // namespace
