/*
 * Lists the Lua flight programs, runs one at a time on the main vessel and shows its last message.
 * Opening the panel reads the folders into programs_, and FillList gives the rows of the current
 * page the index that StartProgram takes. A start creates link_ and program_, which exist only
 * while a program runs; Running() tests the latter. FixedUpdate then reads the vessel and resumes
 * the program, LateUpdate applies its steering, and End drops both objects and leaves a closing
 * line.
 */
#include "flight/display/program_panel.hpp"

#include <algorithm>

#include "core/localization_manager.hpp"
#include "core/ref.hpp"
#include "core/ui_click.hpp"
#include "engine/files.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/registry.hpp"
#include "engine/templates.hpp"
#include "engine/ui/ui_orientation.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_text.hpp"
#include "flight/controller.hpp"
#include "flight/vessel.hpp"

namespace apsis {

namespace {
// Rows fill the list's columns from the top down, this many reference units apart.
constexpr float kRowPitch = 70, kRowTop = 12, kColumnPitch = 210;
// Above and below the message line's text, inside its backdrop.
constexpr float kLinePadding = 16;
}  // namespace

// FillList wires its rows to "ProgramPanel" and "StartProgram" by these names, so a rename here
// has to be made there too.
void ProgramPanel::RegisterType(engine::Registry& registry) {
  registry.Register<ProgramPanel>("ProgramPanel")
      .Field("panel", &ProgramPanel::panel)
      .Field("list", &ProgramPanel::list)
      .Field("stopButton", &ProgramPanel::stopButton)
      .Field("nextPageButton", &ProgramPanel::nextPageButton)
      .Field("status", &ProgramPanel::status)
      .Field("messageLine", &ProgramPanel::messageLine)
      .Field("messageHolder", &ProgramPanel::messageHolder)
      .Field("rowTemplate", &ProgramPanel::rowTemplate)
      .Op("TogglePanel", &ProgramPanel::TogglePanel)
      .Op("StartProgram", &ProgramPanel::StartProgram)
      .Op("StopProgram", &ProgramPanel::StopProgram)
      .Op("NextPage", &ProgramPanel::NextPage);
}

std::vector<std::filesystem::path> ProgramPanel::ListPrograms() {
  std::vector<std::filesystem::path> found;
  // The folders are sorted one by one and nothing is merged: a file name present in both appears
  // twice, the shipped one first.
  for (const auto& dir : {engine::files::DataDir() / "Programs", engine::files::UserDir() / "Programs"}) {
    std::vector<std::filesystem::path> here;
    for (const auto& file : engine::files::ListFiles(dir))
      if (file.extension() == ".lua") here.push_back(file);
    std::sort(here.begin(), here.end(), [](const auto& a, const auto& b) { return a.filename() < b.filename(); });
    found.insert(found.end(), here.begin(), here.end());
  }
  return found;
}

void ProgramPanel::TogglePanel() {
  if (!panel) return;
  const bool open = !panel->activeSelf();
  if (open) {
    // Reading the folders at each opening picks up files added since. The page goes back to 0
    // because the new list may be too short for the old one.
    programs_ = ListPrograms();
    page_ = 0;
    engine::LogInfo("Program list of {} programs", programs_.size());
    FillList();
  }
  panel->SetActive(open);
}

int ProgramPanel::Pages() const {
  // Rounds up: 12 programs give (12 + 11) / 12 = 1 page and 13 give 24 / 12 = 2. An empty list
  // still counts as one page.
  return std::max(1, (static_cast<int>(programs_.size()) + kMaxRows - 1) / kMaxRows);
}

void ProgramPanel::NextPage() {
  if (Pages() < 2) return;
  page_ = (page_ + 1) % Pages();
  FillList();
}

void ProgramPanel::FillList() {
  const size_t first = static_cast<size_t>(page_) * kMaxRows;
  // The inner min keeps the unsigned subtraction from wrapping when the page starts past the end.
  // With 15 programs, page 1 starts at 12 and shows 3.
  const size_t shown = std::min(programs_.size() - std::min(first, programs_.size()), static_cast<size_t>(kMaxRows));
  if (status)
    status->text = Running() ? Tr("运行中: " + name_) : programs_.empty() ? Tr("没有程序") : Tr("选择一个程序");
  if (stopButton) stopButton->SetActive(Running());
  if (nextPageButton) nextPageButton->SetActive(Pages() > 1);
  if (!list) return;
  const engine::Template* rowTemplateData = engine::Template::Load(rowTemplate);
  if (!rowTemplateData && shown > 0) engine::LogError("The program row template {} is missing", rowTemplate);
  for (size_t i = 0; i < shown && rowTemplateData; ++i) {
    // Rows from earlier fills are reused, and a new one is made only where the list has no child
    // yet.
    engine::Node* n = list->child(i);
    if (!n) n = rowTemplateData->Instantiate(list.get());
    n->SetActive(true);
    // Row 7 lands in column 1, row 1: x = 0.5 * 210 = 105 and y = -12 - 70 = -82. The two columns
    // sit evenly around the anchor.
    const auto row = static_cast<float>(i % kRowsPerColumn), column = static_cast<float>(i / kRowsPerColumn);
    if (auto* rect = n->GetComponent<engine::UIRect>())
      rect->anchoredPosition = {(column - 0.5f) * kColumnPitch, -kRowTop - kRowPitch * row};
    if (auto* label = n->GetComponentInChildren<engine::UIText>(true)) label->text = programs_[first + i].stem().string();
    // The calls are replaced, not added to, so a reused row forgets the program of its former
    // page. The index counts through the whole list: row 3 on page 1 starts program 15.
    if (auto* click = n->GetComponent<UIClick>())
      click->onClick.calls = {{engine::Handle<engine::Node>(node()), "ProgramPanel", "StartProgram",
                               engine::OpArg::Int(static_cast<int>(first + i))}};
  }
  // Hides rows left over from a fuller page; FillList activates them again when they are needed.
  for (size_t i = shown; i < list->childCount(); ++i) list->child(i)->SetActive(false);
}

void ProgramPanel::StartProgram(int index) {
  if (index < 0 || index >= static_cast<int>(programs_.size())) return;
  // Ends the old program first, so two never steer the vessel together.
  if (Running()) StopProgram();
  const std::filesystem::path path = programs_[static_cast<size_t>(index)];
  name_ = path.filename().string();
  if (panel) panel->SetActive(false);
  if (!Ref::mainVessel) {
    ShowLine(Tr("程序失败: ") + Tr("没有可控制的火箭"));
    return;
  }
  // The program is built from *link_, so the link has to come first; End and OnDestroy release
  // them in the reverse order.
  link_ = std::make_unique<VesselLink>();
  program_ = std::make_unique<FlightProgram>(*link_);
  if (!program_->LoadFile(path.string())) {
    // The message is a new string made before End destroys the program that holds the error.
    End(Tr("程序失败: ") + program_->error());
    return;
  }
  // Makes the first step measure its time from this start and not from the last read of an earlier
  // program.
  lastRead_ = Controller::GlobalTime();
  engine::LogInfo("Program {} started", path.string());
  ShowLine(Tr("程序开始: ") + name_);
}

void ProgramPanel::StopProgram() {
  if (Running()) End(Tr("程序已停止: ") + name_);
}

void ProgramPanel::End(const std::string& line) {
  program_.reset();
  link_.reset();
  ShowLine(line);
  if (stopButton) stopButton->SetActive(false);
  // A closed panel needs no new status, since FillList writes it at the next opening.
  if (status && panel && panel->activeSelf()) status->text = Tr("选择一个程序");
}

void ProgramPanel::ShowLine(const std::string& line) {
  engine::LogInfo("Program: {}", line);
  if (messageLine) messageLine->text = line;
  if (messageHolder) messageHolder->SetActive(!line.empty());
}

void ProgramPanel::FixedUpdate() {
  if (!program_) return;
  const double now = Controller::GlobalTime();
  readout_ = link_->Read(now - lastRead_);
  lastRead_ = now;
  const FlightProgram::State state = program_->Step(readout_);
  // Output is taken before the state is examined, so the last words of an ending program still
  // reach the log before End replaces the line.
  if (std::string out = program_->TakeOutput(); !out.empty()) {
    out.pop_back();  // the last line's break
    // Only the last line is shown: "a\nb\n" loses its final break and gives "b". Without another
    // break rfind returns npos, and npos + 1 is 0, which keeps the whole text.
    ShowLine(out.substr(out.rfind('\n') + 1));
  }
  if (state == FlightProgram::State::Finished) {
    End(Tr("程序已结束: ") + name_);
    return;
  }
  if (state == FlightProgram::State::Failed) {
    End(Tr("程序失败: ") + program_->error());
  }
}

void ProgramPanel::LateUpdate() {
  // After the touches of the frame: the program's steering holds until the next steps read it.
  if (link_) link_->ApplySteering(readout_);
  FitLine();
}

void ProgramPanel::FitLine() {
  if (!messageHolder || !messageLine || !messageHolder->activeSelf()) return;
  // The backdrop grows with the wrapped lines, in both placements, so no orientation clips them.
  const float height = messageLine->PreferredSize().y + kLinePadding;
  if (auto* rect = messageHolder->GetComponent<engine::UIRect>()) rect->sizeDelta.y = height;
  if (auto* other = messageHolder->GetComponent<engine::UILandscapeRect>()) other->sizeDelta.y = height;
}

void ProgramPanel::OnDestroy() {
  program_.reset();
  link_.reset();
}

}  // namespace apsis
