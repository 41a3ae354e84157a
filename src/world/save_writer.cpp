/*
 * Runs at most one background job per path, with all bookkeeping in a State shared under one
 * mutex. Write either starts a job or leaves its text in File::next; Drain writes until no text is
 * left there, then removes the path's entry. busy counts the paths with a job, and Wait sleeps
 * until it is zero.
 */
#include "world/save_writer.hpp"

#include <utility>

#include "engine/background.hpp"
#include "engine/files.hpp"

namespace apsis {

SaveWriter& SaveWriter::Main() {
  static SaveWriter writer;
  return writer;
}

SaveWriter::SaveWriter() : state_(std::make_shared<State>()) {}

SaveWriter::~SaveWriter() { Wait(); }

void SaveWriter::Write(const std::filesystem::path& path, std::string text) {
  {
    std::lock_guard lock(state_->mutex);
    File& file = state_->files[path];
    if (file.writing) {
      // With A being written, B and then C handed over, C replaces B here and the disk sees A,
      // then C.
      file.next = std::move(text);
      return;
    }
    file.writing = true;
    ++state_->busy;
  }
  // The job holds the state, so a write still running when the writer goes ends safely.
  engine::RunInBackground([state = state_, path, text = std::move(text)]() mutable { Drain(state, path, std::move(text)); });
}

void SaveWriter::Drain(const std::shared_ptr<State>& state, std::filesystem::path path, std::string text) {
  for (;;) {
    if (beforeEachWrite) beforeEachWrite();
    const bool written = engine::files::WriteTextAtomic(path, text);  // logs what failed
    // Locked only after the disk work, so Write never waits for the disk. Looking at next and
    // erasing the entry share this lock: a text handed over meanwhile is either found here or
    // starts a job of its own.
    std::lock_guard lock(state->mutex);
    if (!written) ++state->failures;
    File& file = state->files[path];
    if (file.next) {
      text = std::move(*file.next);
      file.next.reset();
      continue;
    }
    state->files.erase(path);
    --state->busy;
    state->idle.notify_all();
    return;
  }
}

void SaveWriter::Wait() {
  std::unique_lock lock(state_->mutex);
  state_->idle.wait(lock, [this] { return state_->busy == 0; });
}

int SaveWriter::failures() const {
  std::lock_guard lock(state_->mutex);
  return state_->failures;
}

}  // namespace apsis
