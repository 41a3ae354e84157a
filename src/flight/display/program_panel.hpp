#pragma once
// The flight display's program panel: its button opens a list of the flight programs shipped in
// data/Programs/ and kept in the user folder's Programs/; a tap on one starts it on the controlled
// vessel, and the stop button ends it. A message line over the controls shows what the program
// printed last, or why it failed. The program runs through the same binding as `apsis fly`: read
// and resumed once a physics step, its steering and RCS input set after the touches of the frame.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/handle.hpp"
#include "flight/program/flight_program.hpp"
#include "flight/program/vessel_link.hpp"

namespace apsis {

namespace engine {
class Node;
class Registry;
class UIText;
}  // namespace engine

class ProgramPanel : public engine::Behaviour {
 public:
  // Rows a page of the list shows in each of its two columns.
  static constexpr int kRowsPerColumn = 6, kMaxRows = 2 * kRowsPerColumn;

  // --- layout ---
  engine::Handle<engine::Node> panel, list, stopButton;
  engine::Handle<engine::Node> nextPageButton;  // shown when the programs fill more than one page
  engine::Handle<engine::Node> messageHolder;  // the message line's backdrop, shown while it has a text
  engine::Handle<engine::UIText> status, messageLine;  // the line wraps at its rectangle's width
  std::string rowTemplate;  // a button with a UIClick; its first UIText names the program

  // Shipped programs first, then the player's, each set by file name; .lua files only.
  static std::vector<std::filesystem::path> ListPrograms();

  void TogglePanel();
  void StartProgram(int index);
  void StopProgram();
  // The list's next page, after the last the first again.
  void NextPage();
  int Pages() const;
  int page() const { return page_; }
  bool Running() const { return program_ != nullptr; }
  const std::vector<std::filesystem::path>& programs() const { return programs_; }

  void FixedUpdate() override;
  void LateUpdate() override;
  void OnDestroy() override;

  static void RegisterType(engine::Registry& registry);

 private:
  void FillList();
  void ShowLine(const std::string& line);
  void FitLine();
  void End(const std::string& line);

  std::vector<std::filesystem::path> programs_;
  int page_ = 0;
  std::unique_ptr<VesselLink> link_;
  std::unique_ptr<FlightProgram> program_;
  VesselReadout readout_;
  double lastRead_ = 0;
  std::string name_;
};

}  // namespace apsis
