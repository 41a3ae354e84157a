#pragma once
// A TCP client that speaks lines ended by a line feed. Connecting, reading and writing run on the
// client's own I/O thread, so the frame loop never waits for the network: the owner queues lines
// with Send and receives each complete line through its line handler, called on the I/O thread.
// Everything a peer sends is bounded: an overlong line is dropped, a line left unfinished too long
// or a line handler that refuses a line closes the connection, each with a logged line.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace apsis::engine {

struct TcpLineLimits {
  int connectTimeoutMs = 1000;
  // Longer lines are skipped up to their line feed; the connection stays.
  size_t maxLineBytes = size_t(1) << 20;
  // A line whose first byte came longer ago than this closes the connection (a dripping peer).
  int lineTimeoutMs = 30000;
  // Lines waiting to go out while the peer does not read; a line beyond this is dropped.
  size_t maxPendingSendBytes = size_t(8) << 20;
};

class TcpLineClient {
 public:
  enum class State { Connecting, Open, Failed, Closed };

  // Called on the I/O thread with each complete line (without its line feed); false closes the
  // connection.
  using LineHandler = std::function<bool(std::string_view line)>;
  // Called once on the I/O thread, with this client: true when connected, false when connecting
  // failed or timed out. (The owner may still be storing the client when it runs.)
  using ConnectHandler = std::function<void(TcpLineClient& self, bool connected)>;

  // Starts connecting at once. host is a numeric address or a name (resolved on the I/O thread).
  TcpLineClient(std::string host, uint16_t port, TcpLineLimits limits, ConnectHandler onConnect,
                LineHandler onLine);
  // Closes the socket and waits for the I/O thread (which never blocks for long).
  ~TcpLineClient();
  TcpLineClient(const TcpLineClient&) = delete;
  TcpLineClient& operator=(const TcpLineClient&) = delete;

  // Queues text and a line feed for sending; false when the connection is not open or the peer
  // has left too much unread.
  bool Send(std::string_view line);
  // Closes the connection from this side; the reason is logged.
  void Close(const std::string& reason);

  State state() const { return state_.load(); }
  bool open() const { return state_.load() == State::Open; }
  const TcpLineLimits& limits() const { return limits_; }

 private:
  void Run();
  bool Connect();
  void Pump();
  bool TakeInput(const char* data, size_t size);
  void Wake();

  std::string host_;
  uint16_t port_;
  TcpLineLimits limits_;
  ConnectHandler onConnect_;
  LineHandler onLine_;

  std::atomic<State> state_{State::Connecting};
  std::atomic<bool> stop_{false};
  int fd_ = -1;
  int wakeFd_ = -1;

  std::mutex sendMutex_;
  std::string sendBuffer_;

  // Reader state, I/O thread only.
  std::string partial_;
  bool skipping_ = false;
  int64_t partialSinceMs_ = 0;

  std::thread thread_;
};

}  // namespace apsis::engine
