#pragma once
// Writes save files off the main thread: the autosave makes its text on the main thread (a few
// milliseconds) and hands it here, and the slow part (temporary file, fsync, rename, folder sync)
// runs on a worker. One write at a time per file; a text handed over while that file's write runs
// waits behind it, and a newer one replaces it, so the last text handed over is the one that stays.
// Each write is atomic (engine::files::WriteTextAtomic): a crash leaves the old file or a new one,
// whole.
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace apsis {

class SaveWriter {
 public:
  // The program's writer.
  static SaveWriter& Main();
  SaveWriter();
  // Waits for what was handed over.
  ~SaveWriter();
  SaveWriter(const SaveWriter&) = delete;
  SaveWriter& operator=(const SaveWriter&) = delete;

  // Returns at once; a failure is logged when the worker meets it.
  void Write(const std::filesystem::path& path, std::string text);
  // Blocks until every text handed over so far is written (or has failed).
  void Wait();
  // Writes that failed since the start (for tests and the log's reader).
  int failures() const;
  // Run on the worker before each write; tests slow the disk with it.
  static inline std::function<void()> beforeEachWrite;

 private:
  struct File {
    bool writing = false;
    std::optional<std::string> next;  // waits for the running write; the newest replaces it
  };
  struct State {
    std::mutex mutex;
    std::condition_variable idle;
    std::map<std::filesystem::path, File> files;
    int busy = 0;  // files with a write running
    int failures = 0;
  };
  static void Drain(const std::shared_ptr<State>& state, std::filesystem::path path, std::string text);
  std::shared_ptr<State> state_;
};

}  // namespace apsis
