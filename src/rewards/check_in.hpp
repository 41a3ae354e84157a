#pragma once
// The seven-day check-in: how many check-ins were done, when the last one was, what the next one
// grants. The time of the last check-in is stored as ISO 8601 in UTC ("2026-12-24T07:56:51Z"), so a
// change of locale or of version reads it the same; calendar days are the local ones.
#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace apsis::rewards {

using TimePoint = std::chrono::system_clock::time_point;

struct CheckInReward {
  std::string description;  // the reward notice's text; empty: no notice, nothing granted
  std::vector<std::pair<const char*, int>> props;  // granted when the notice is confirmed
};

class CheckIn {
 public:
  static constexpr const char* kDayKey = "CheckInDay";
  static constexpr const char* kTimeKey = "LastCheckInTime";

  // From the store: a day count below 0 reads 0, a time that does not parse reads the earliest
  // date, each with a logged line.
  static CheckIn Load();

  static std::string FormatTime(TimePoint t);
  // None for anything but the form FormatTime writes.
  static std::optional<TimePoint> ParseTime(const std::string& text);

  // True when now falls on a later local calendar day than the last check-in. A clock set back
  // before the last check-in never opens a second one for the same day.
  bool CanClaim(TimePoint now) const;
  // The main menu opens the panel when both the month and the day of the month differ.
  bool ShouldOpenPanel(TimePoint now) const;
  // What check-in number day grants with the claim multiplied by times (1 plain, 3 video).
  static CheckInReward RewardFor(int day, int times);
  // Counts the check-in at once (stored and flushed) and gives its reward.
  CheckInReward Claim(int times, TimePoint now);

  int currentDay = 0;
  TimePoint lastCheckInTime{};  // the epoch when never checked in
};

}  // namespace apsis::rewards
