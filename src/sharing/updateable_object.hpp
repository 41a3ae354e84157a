#pragma once
// The sharing framework's ticking objects: one loop pass updates every registered, active object,
// each at most as often as its class's hold allows, and keeps tick counts per second. Errors from
// an object are logged and never stop the loop.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace apsis::sharing {

struct Info {
  static constexpr const char* Version = "SCF 1.0";
};

// Milliseconds on a monotonic clock; tests install their own.
using ClockFn = int64_t (*)();

// Time since the last restart on the framework's clock.
class Stopwatch {
 public:
  Stopwatch();
  void Restart();
  void Stop();
  int64_t ElapsedMilliseconds() const;

 private:
  int64_t start_ = 0;
  int64_t stoppedAt_ = 0;
  bool running_ = true;
};

// The class-level settings of a ticking class.
struct TickSettings {
  bool delayedStart = false;  // objects start inactive
  uint32_t holdMS = 0;        // minimum milliseconds between two updates (0: every pass)
};
constexpr uint32_t DelayedUpdateMS(uint32_t holdPerLoop) { return holdPerLoop; }
constexpr uint32_t DelayedUpdateTPS(uint32_t loopsPerSecond) {
  return loopsPerSecond == 0 ? 0 : 1000 / loopsPerSecond;
}

class UpdateableObject {
 public:
  explicit UpdateableObject(TickSettings settings = {});
  // Leaves the loop (as Delete does, without OnDelete).
  virtual ~UpdateableObject();
  UpdateableObject(const UpdateableObject&) = delete;
  UpdateableObject& operator=(const UpdateableObject&) = delete;

  static void Initiate();
  // One pass of the loop, on the calling thread.
  static void InternalTick();

  void SetActive(bool state) { Active = state; }
  // Leaves the loop and runs OnDelete.
  void Delete();
  bool registered() const;

  static bool Running() { return running_; }
  static int64_t Ticks() { return ticks_; }
  static int64_t CoreTicksPerSecond() { return coreTicksPerSecond_; }
  static int64_t LastCylceDuration() { return lastCycleDuration_; }
  // Microseconds that the last pass took, for measurements finer than LastCylceDuration.
  static int64_t LastCycleMicros() { return lastCycleMicros_; }
  static size_t RegisteredCount();
  static void SetClock(ClockFn clock);
  static int64_t NowMs();

  const int64_t ID;
  std::atomic<bool> Active;
  const uint32_t hold;
  int64_t TicksPerSecond = 0;
  int64_t ticks = 0;

 protected:
  virtual void Update() {}
  virtual void OnDelete() {}

 private:
  void Tick();
  void Unregister();

  Stopwatch loopHolder_;
  Stopwatch watchDog_;

  static inline std::mutex mutex_;
  static inline std::vector<UpdateableObject*> toUpdate_;
  static inline std::vector<UpdateableObject*> pass_;  // the snapshot of the running pass
  static inline bool running_ = false;
  static inline int64_t ticks_ = 0;
  static inline int64_t coreTicksPerSecond_ = 0;
  static inline int64_t lastCycleDuration_ = 0;
  static inline int64_t lastCycleMicros_ = 0;
  static inline std::atomic<int64_t> lastID_{0};
  static Stopwatch& tpsMeasurer();
};

}  // namespace apsis::sharing
