// The flight display's program panel used by touch in the real flight scene: its button lists the
// shipped programs and the player's, a tap starts one and the stop button ends it, the message line
// shows what it printed or why it failed, and the hop flown from the panel lands. The open panel is
// drawn in both languages, portrait and landscape, into build/render_tests/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/localization_manager.hpp"
#include "engine/input/input.hpp"
#include "engine/render/font.hpp"
#include "engine/render/image.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/screen.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_text.hpp"
#include "flight/display/program_panel.hpp"
#include "scenarios/placed_flight.hpp"
#include "support/gl_window.hpp"

namespace apsis {
namespace {

// Drives the program panel of a launched rocket by touch and reads the result back from the
// interface nodes. SetUp writes sample programs into the player's folder, launches and lets the
// scene lay out; after that Tap queues a touch and runs frames, Row finds a program in the list,
// and Line gives the message text. A running program gets on only while a test runs frames. The
// picture suite shares one hidden window, without which Shoot draws nothing.
class ProgramPanelTest : public testing::PlacedFlight {
 protected:
  void SetUp() override {
    PlacedFlight::SetUp();
    LocalizationManager::ResetInstance();
    // The player's own programs: one that counts down and waits, one with a fault.
    const auto mine = engine::files::UserDir() / "Programs";
    std::filesystem::create_directories(mine);
    std::ofstream(mine / "countdown.lua") << "for i = 3, 1, -1 do print('T-' .. i) wait(1) end\nwait(1000)\n";
    std::ofstream(mine / "broken.lua") << "wait(0.5)\nvessel.altitude = 3\n";
    // Bait for the listing test: a file that isn't a Lua program must not get a row.
    std::ofstream(mine / "notes.txt") << "not a program\n";
    // Screen and input need the same size, or a pixel taken from the layout would not be where the
    // touch lands.
    engine::Screen::SetSize(750, 1334);
    engine::Input::Main().SetScreen(750, 1334);
    Launch(std::filesystem::path(APSIS_SOURCE_DIR) / "data/Blueprints/Sounding Rocket.bp");
    // A headless flight neither lays out nor draws; this one is looked at and touched.
    engine_.GetSystem<engine::RenderSystem>()->active = true;
    interface_ = engine_.Find("Flight Interface");
    ASSERT_NE(interface_, nullptr);
    panel_ = interface_->GetComponent<ProgramPanel>();
    ASSERT_NE(panel_, nullptr);
    Frames(2);
  }
  void TearDown() override { LocalizationManager::ResetInstance(); }

  // Each frame gets exactly the fixed step, so the outcome doesn't depend on the machine's speed.
  // The tests count 60 frames to a second.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_.Frame(engine_.fixedDeltaTime());
  }
  engine::Node* Find(const std::string& path) { return interface_->Find("Flight Canvas/" + path); }
  // Press and release each get a frame of their own, with the same finger number so that they pair
  // up, at the centre of the node. The ASSERTs end only this helper: on a missing or hidden node
  // the test is marked failed but runs on.
  void Tap(engine::Node* node) {
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(node->activeInHierarchy()) << node->Path();
    const engine::Rect r = node->GetComponent<engine::UIRect>()->PixelRect();
    const engine::Vec2 pixel{r.x + r.w / 2, r.y + r.h / 2};
    engine::Input::Main().QueueTouchDown(5, pixel);
    Frames(1);
    engine::Input::Main().QueueTouchUp(5, pixel);
    Frames(1);
  }
  // Only active rows count, so a program on another page gives null, just like one that isn't
  // listed.
  engine::Node* Row(const std::string& name) {
    engine::Node* list = Find("Program Panel/List");
    for (size_t i = 0; list && i < list->childCount(); ++i) {
      auto* label = list->child(i)->GetComponentInChildren<engine::UIText>(true);
      if (list->child(i)->activeSelf() && label && label->text == name) return list->child(i);
    }
    return nullptr;
  }
  std::string Line() {
    engine::Node* line = Find("Program Line");
    return line && line->activeSelf() ? line->Find("Text")->GetComponent<engine::UIText>()->text : "";
  }
  void Shoot(const char* name) {
    if (!glWindow) return;
    auto* render = engine_.GetSystem<engine::RenderSystem>();
    ASSERT_NE(render, nullptr);
    for (const char* lang : {"zh", "en"}) {
      LocalizationManager::GetInstance().setLang(lang);
      // Opening goes back to the first page, so the page is noted before the two toggles and
      // turned to again after them. Two toggles leave an open panel open and a closed one closed.
      const int page = panel_->page();
      panel_->TogglePanel();  // the code's texts again, in this language, on the same page
      panel_->TogglePanel();
      while (panel_->page() != page) panel_->NextPage();
      for (bool landscape : {false, true}) {
        const int w = landscape ? 1334 : 750, h = landscape ? 750 : 1334;
        engine::Screen::SetSize(w, h);
        engine::Input::Main().SetScreen(w, h);
        Frames(1);
        const auto out = std::filesystem::path(APSIS_BINARY_DIR) / "render_tests";
        std::filesystem::create_directories(out);
        engine::WritePng(out / (std::string("program_panel_") + name + "_" + lang + (landscape ? "_landscape" : "") + ".png"),
                         render->Capture(engine_, w, h));
      }
    }
    // Back to portrait for the taps that follow; the language stays English, the last one drawn.
    engine::Screen::SetSize(750, 1334);
    engine::Input::Main().SetScreen(750, 1334);
    Frames(1);
  }

  engine::Node* interface_ = nullptr;
  ProgramPanel* panel_ = nullptr;
  static inline std::unique_ptr<engine::Window> glWindow;  // only the pictures' tests draw
};

class ProgramPanelPictures : public ProgramPanelTest {
 protected:
  // Runs once before the suite's first SetUp, so the window is there when the flight is launched
  // and the tests of the suite share it.
  static void SetUpTestSuite() { glWindow = testing::OpenHiddenGlWindow(); }
  static void TearDownTestSuite() { glWindow.reset(); }
};

TEST_F(ProgramPanelPictures, TheButtonListsShippedProgramsThenThePlayersAndTheCloseButtonHidesThem) {
  engine::Node* panel = Find("Program Panel");
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->activeSelf());
  Tap(Find("Programs Button"));
  ASSERT_TRUE(panel->activeSelf());
  const auto& listed = panel_->programs();
  ASSERT_GE(listed.size(), 3u);
  ASSERT_LE(listed.size(), 12u) << "more shipped programs than a page: this test needs two";
  EXPECT_EQ(listed.front().filename(), "dock.lua");  // shipped ones first, by name
  // The two sample programs end the list in name order; the check for at least three entries above
  // keeps this index valid.
  EXPECT_EQ(listed[listed.size() - 2].filename(), "broken.lua");  // then the player's
  EXPECT_EQ(listed.back().filename(), "countdown.lua");
  for (const char* name : {"hop", "dock", "countdown", "broken"}) EXPECT_NE(Row(name), nullptr) << name;
  EXPECT_EQ(Row("notes"), nullptr);
  EXPECT_FALSE(Find("Program Panel/Next Page")->activeSelf()) << "one page";
  EXPECT_FALSE(Find("Program Panel/Stop")->activeSelf()) << "nothing runs yet";
  Shoot("list");
  Tap(Find("Program Panel/Close"));
  EXPECT_FALSE(panel->activeSelf());
  // Running: the message line over the flight, and the stop button in the panel.
  Tap(Find("Programs Button"));
  Tap(Row("countdown"));
  Frames(2);
  // Starting a program closed the panel, so this tap opens it again.
  Tap(Find("Programs Button"));
  EXPECT_TRUE(Find("Program Panel/Stop")->activeSelf());
  Tap(Find("Program Panel/Close"));
  Shoot("running");
}

TEST_F(ProgramPanelTest, ATappedProgramRunsPrintsOnTheMessageLineAndTheStopButtonEndsIt) {
  LocalizationManager::GetInstance().setLang("en");
  Tap(Find("Programs Button"));
  Tap(Row("countdown"));
  EXPECT_FALSE(Find("Program Panel")->activeSelf()) << "the panel closes on a start";
  EXPECT_TRUE(panel_->Running());
  EXPECT_EQ(Line(), "Program started: countdown.lua");
  // The start message shows first; the program's own first print takes the next frame.
  Frames(1);
  EXPECT_EQ(Line(), "T-3");
  // Sixty frames cover the wait(1) between two prints.
  Frames(60);
  EXPECT_EQ(Line(), "T-2");
  Frames(60);
  EXPECT_EQ(Line(), "T-1");

  Tap(Find("Programs Button"));
  EXPECT_EQ(Find("Program Panel/Status")->GetComponent<engine::UIText>()->text, "Running: countdown.lua");
  Tap(Find("Program Panel/Stop"));
  EXPECT_FALSE(panel_->Running());
  EXPECT_EQ(Line(), "Program stopped: countdown.lua");
  EXPECT_FALSE(Find("Program Panel/Stop")->activeSelf());

  // A program with a fault ends with its file and line on the message line; the flight goes on.
  Tap(Row("broken"));
  // wait(0.5) takes 30 frames, so 40 are enough to reach the faulty second line.
  Frames(40);
  EXPECT_FALSE(panel_->Running());
  EXPECT_NE(Line().find("Program failed: "), std::string::npos) << Line();
  EXPECT_NE(Line().find("broken.lua:2: vessel readings cannot be set"), std::string::npos) << Line();
  EXPECT_TRUE(Ref::mainVessel);
}

// A long printed line wraps inside its backdrop, and the backdrop stays on screen clear of the
// readouts, the fuel gauges and the buttons, in both orientations.
TEST_F(ProgramPanelPictures, ALongMessageLineWrapsOnScreenAndCoversNoReadoutOrButton) {
  // Three copies of 53 characters make 159. The long wait keeps the program running, as the finish
  // message would otherwise replace the printed line. The file is written after the launch, so the
  // panel must look in the folder when it opens.
  std::ofstream(engine::files::UserDir() / "Programs" / "long.lua")
      << "print(string.rep('in the moon sphere of influence: periapsis -74894 m  ', 3)) wait(1000)\n";
  LocalizationManager::GetInstance().setLang("en");
  Tap(Find("Programs Button"));
  Tap(Row("long"));
  Frames(2);
  ASSERT_GT(Line().size(), 100u);
  engine::Node* line = Find("Program Line");
  auto* text = line->Find("Text")->GetComponent<engine::UIText>();
  // Strict comparisons let rectangles share an edge: one from 0 to 100 and one starting at 100
  // don't overlap.
  const auto overlaps = [](const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
  };
  for (bool landscape : {false, true}) {
    SCOPED_TRACE(landscape ? "landscape" : "portrait");
    const int w = landscape ? 1334 : 750, h = landscape ? 750 : 1334;
    engine::Screen::SetSize(w, h);
    engine::Input::Main().SetScreen(w, h);
    Frames(3);
    const engine::Rect r = line->GetComponent<engine::UIRect>()->PixelRect();
    EXPECT_GE(r.x, 0);
    EXPECT_GE(r.y, 0);
    EXPECT_LE(r.x + r.w, w + 0.5f);
    EXPECT_LE(r.y + r.h, h + 0.5f);
    // The text block can be measured only with a font, so without one just the position checks
    // run.
    if (engine::Font::Default()) {
      const engine::Vec2 block = text->PreferredSize();
      EXPECT_GT(block.y, text->fontSize * 1.5f) << "the line wraps";
      EXPECT_LE(block.x, line->Find("Text")->GetComponent<engine::UIRect>()->size().x + 0.5f);
      EXPECT_LE(block.y, line->Find("Text")->GetComponent<engine::UIRect>()->size().y + 0.5f) << "the backdrop holds every line";
    }
    for (const char* other : {"Top Right Text", "Fuel Gauges", "Menu Button", "Programs Button", "Map Button",
                              "Controls/Throttle Bar", "Controls/Throttle Toggle"}) {
      engine::Node* n = Find(other);
      ASSERT_NE(n, nullptr) << other;
      EXPECT_FALSE(overlaps(r, n->GetComponent<engine::UIRect>()->PixelRect())) << other;
    }
  }
  Shoot("long_line");
}

TEST_F(ProgramPanelPictures, MoreProgramsThanAPageTurnOverWithTheNextPageButton) {
  const auto mine = engine::files::UserDir() / "Programs";
  // Fourteen files, more than the twelve the listing test allows on one page. Numbers from 10 up
  // keep name order the same as number order, so p23 comes last.
  for (int i = 10; i < 24; ++i) std::ofstream(mine / ("p" + std::to_string(i) + ".lua")) << "print('p" << i << "')\n";
  Tap(Find("Programs Button"));
  const int pages = panel_->Pages();
  ASSERT_GE(pages, 2);
  EXPECT_EQ(Row("p23"), nullptr);
  // One tap fewer than there are pages, as the panel opens on page 0.
  for (int p = 1; p < pages; ++p) Tap(Find("Program Panel/Next Page"));
  EXPECT_EQ(panel_->page(), pages - 1);
  ASSERT_NE(Row("p23"), nullptr) << "the last program is on the last page";
  Shoot("last_page");
  Tap(Row("p23"));
  Frames(1);
  // The program ends right after its print, so the finish message has taken the place of the text
  // p23.
  EXPECT_EQ(Line(), "Program finished: p23.lua");
  Tap(Find("Programs Button"));  // opens on the first page again
  EXPECT_EQ(panel_->page(), 0);
  EXPECT_NE(Row("dock"), nullptr);
}

TEST_F(ProgramPanelTest, TheHopStartedFromThePanelFliesAndLandsUnderItsParachute) {
  LocalizationManager::GetInstance().setLang("en");
  Tap(Find("Programs Button"));
  Tap(Row("hop"));
  ASSERT_TRUE(panel_->Running()) << Line();
  double highest = 0;
  // The limit of 30000 frames is 500 s at 60 frames a second, so a program that never ends fails
  // the message check below and doesn't hang the test.
  for (int i = 0; i < 30000 && panel_->Running(); ++i) {
    Frames(1);
    highest = std::max(highest, Ref::mainVesselHeight);
  }
  EXPECT_EQ(Line(), "Program finished: hop.lua");
  EXPECT_GT(highest, 1000);
  EXPECT_TRUE(Ref::mainVessel && Ref::mainVessel->OnSurface());
}

}  // namespace
}  // namespace apsis
