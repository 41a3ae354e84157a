// Any text as a switch expression, and any text as a part definition: never a crash. The first
// line of the input is the expression; further lines are keys. Evaluation is also checked to be
// deterministic and consistent between Process and TryProcess.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log.hpp"
#include "parts/parser.hpp"
#include "parts/part_data.hpp"
#include "parts/placed_part.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = [] {
    apsis::engine::SetLogSink([](apsis::engine::LogLevel, const std::string&) {});
    return true;
  }();
  (void)quiet;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  size_t nl = text.find('\n');
  std::string_view code = text.substr(0, nl);
  std::vector<std::string> keys;
  while (nl != std::string_view::npos) {
    size_t next = text.find('\n', nl + 1);
    keys.emplace_back(text.substr(nl + 1, next == std::string_view::npos ? next : next - nl - 1));
    nl = next;
  }
  apsis::Parser::VariableKeys variables = {{"w", 2.5f}, {"v", 1}, {"z", 0}};

  float a = 0, b = 0;
  bool ok = apsis::Parser::TryProcess(code, keys, variables, a);
  bool again = apsis::Parser::TryProcess(code, keys, variables, b);
  if (ok != again || (ok && !(a == b || (std::isnan(a) && std::isnan(b))))) std::abort();
  float c = apsis::Parser::Process(code, keys, variables, "fuzz");
  if (!ok && c != 0) std::abort();
  (void)apsis::Parser::Check(code.substr(0, 64), {"w"});

  // The same bytes as a definition, placed and switched with the keys.
  if (auto part = apsis::ParsePartData(text, "Fuzz", nullptr)) {
    apsis::PlacedPart p({0, 0}, apsis::Orientation(-1, 1, -90), 0, &*part, keys);
    p.interactionKeys = keys;
    p.UpdateData();
    std::vector<apsis::PlacedPart*> parts = {&p};
    p.UpdateInteractionKeys(parts, apsis::Utility::Location::build);
    (void)apsis::PlacedPart::IsOverplaing(p, p);
    (void)part->GetDescriptionRaw();
  }
  return 0;
}
