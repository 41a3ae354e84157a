#pragma once
// The packet pump of one connection: outgoing packets wait in a queue (written from any thread,
// under one lock) and leave together as one line per tick; incoming lines are split and parsed on
// the connection's I/O thread, so the tick only collects finished packets. Everything received is
// untrusted: bad pieces are dropped with a logged line, and a peer that floods is cut off.
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

namespace apsis::engine {
class TcpLineClient;
}

namespace apsis::sharing {

class DefaultPacket;

constexpr std::string_view kPacketSeparator = "<JSON_SPLIT_INDICATOR>";
constexpr std::string_view kSeparatorReplacement = "#CAST_NOT_SUPPORTED";

struct PacketLimits {
  // More packets than this within one second closes the connection.
  int maxPacketsPerSecond = 1000;
  // Packets handed to one tick; the rest wait for the next ones.
  size_t maxPacketsPerTick = 64;
  // Parsed packets waiting for ticks; beyond this the connection closes.
  size_t maxWaitingPackets = 4096;
};

class PacketController {
 public:
  // Null when the connection has no open stream.
  static std::unique_ptr<PacketController> Create(engine::TcpLineClient& connection, PacketLimits limits);
  PacketController(engine::TcpLineClient& target, PacketLimits limits);
  ~PacketController();

  // Queues the packet; false only if it could not be queued.
  bool SendPacket(std::shared_ptr<DefaultPacket> packet);
  // Writes everything queued as one line.
  void SendPackets();
  // The packets received since the last call (at most maxPacketsPerTick), the last one first.
  std::vector<std::shared_ptr<DefaultPacket>> GetPackets();
  bool IsReady() const;
  // Writes an empty line; true when that succeeded.
  bool IsConnected();
  void Remove();

  // One received line, on the I/O thread; false closes the connection.
  bool TakeLine(std::string_view line);

  static int32_t Up() { return up_; }
  static int32_t Down() { return down_; }
  static void SetUp(int32_t v) { up_ = v < 0 ? 0 : v; }
  static void SetDown(int32_t v) { down_ = v < 0 ? 0 : v; }
  size_t waitingToSend() const;

 private:
  // A logged line, a few a second at most.
  void Report(std::string_view what);

  engine::TcpLineClient& target_;
  PacketLimits limits_;
  mutable std::mutex sendMutex_;
  std::vector<std::shared_ptr<DefaultPacket>> toSend_;
  std::mutex receivedMutex_;
  std::deque<std::shared_ptr<DefaultPacket>> received_;
  int32_t myUp_ = 0;
  int32_t myDown_ = 0;

  // I/O thread only.
  int64_t windowStartMs_ = 0;
  int windowPackets_ = 0;
  int64_t dropWindowMs_ = 0;
  int droppedInWindow_ = 0;

  static inline std::atomic<int32_t> up_{0};
  static inline std::atomic<int32_t> down_{0};
};

// Every occurrence of the separator replaced, so the text can share a line with others.
std::string EscapeSeparator(std::string text);

}  // namespace apsis::sharing
