#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/boot_engine.hpp"
#include "core/localization_manager.hpp"
#include "engine/engine.hpp"
#include "engine/files.hpp"
#include "engine/node.hpp"
#include "engine/render/screen.hpp"

namespace {

namespace fs = std::filesystem;
using namespace apsis;

void UseShippedData() {
  engine::files::SetDataDir(fs::path(APSIS_SOURCE_DIR) / "data");
  engine::files::SetUserDir(fs::temp_directory_path() / "apsis-menu-bench");
}

// The main menu scene built and run until its interface shows (0.5 s of game time), headless: the
// game's share of start-up after the first scene (the asset loader is made once per run).
void BM_MainMenuToInterface(benchmark::State& state) {
  UseShippedData();
  engine::Screen::SetSize(720, 1280);
  engine::Engine eng;
  app::BootEngine(eng, nullptr);
  eng.LoadScene("MainMenu");
  eng.Frame(1.0 / 60);
  for (auto _ : state) {
    eng.LoadScene("MainMenu");
    for (int i = 0; i < 32; ++i) eng.Frame(1.0 / 60);
    benchmark::DoNotOptimize(eng.Find("MainMenu/MenuCanvas/Interface"));
  }
}
BENCHMARK(BM_MainMenuToInterface)->Unit(benchmark::kMillisecond);

// Translating a composed message in English: every Chinese piece of the table is tried.
void BM_TranslateComposedMessage(benchmark::State& state) {
  UseShippedData();
  LocalizationManager loc;
  loc.LoadTable("mass=质量=Mass\nton=吨=t\nerr=加载 Planet 文件时出错=Planet file error\n", "bench");
  for (int i = 0; i < 500; ++i) loc.LoadTable("k" + std::to_string(i) + "=文字" + std::to_string(i) + "=Text", "bench");
  loc.language = "en";
  for (auto _ : state) benchmark::DoNotOptimize(loc.Translate("质量: 1.3吨/推力: 60/加载 Planet 文件时出错: Verda"));
}
BENCHMARK(BM_TranslateComposedMessage);

}  // namespace
