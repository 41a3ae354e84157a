#pragma once
// A TCP server of the tests' own on 127.0.0.1 with an ephemeral port: accepts the client, reads its
// lines, and writes whatever a test scripts, well-behaved or hostile. Every wait is bounded.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "sharing/updateable_object.hpp"

namespace apsis::sharing::testing {

// One step of the program while a test waits: a loop pass, or a whole engine frame for tests that
// run the tracker.
inline std::function<void()>& Ticker() {
  static std::function<void()> tick = [] { UpdateableObject::InternalTick(); };
  return tick;
}

// Ticks until done() or the time is up; true when done. The default wait is long for a loaded
// machine: waits end as soon as the thing waited for happens.
constexpr int kWaitMs = 10000;
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = kWaitMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    Ticker()();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

class LineServer {
 public:
  explicit LineServer(int backlog = 8) {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listenFd_, backlog);
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
  }
  ~LineServer() {
    CloseClient();
    for (int fd : fillers_) ::close(fd);
    ::close(listenFd_);
  }
  LineServer(const LineServer&) = delete;
  LineServer& operator=(const LineServer&) = delete;

  uint16_t port() const { return port_; }

  // Accepts the client while the sharing loop ticks.
  bool Accept(int timeoutMs = kWaitMs) {
    return PumpUntil([&] {
      pollfd p{listenFd_, POLLIN, 0};
      if (::poll(&p, 1, 0) <= 0) return false;
      clientFd_ = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (clientFd_ < 0) return false;
      // Every send is bounded in time, so a test never hangs on a client that stopped reading.
      timeval limit{2, 0};
      ::setsockopt(clientFd_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
      return true;
    }, timeoutMs);
  }

  // Fills the accept queue with connections nobody accepts, so a further connect hangs.
  void FillBacklog(int count) {
    for (int i = 0; i < count; ++i) {
      int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      sockaddr_in addr{};
      addr.sin_family = AF_INET;
      addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      addr.sin_port = htons(port_);
      ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
      fillers_.push_back(fd);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }

  // Sends bytes as they are; false once the client is gone.
  bool SendRaw(std::string_view bytes) {
    while (!bytes.empty()) {
      ssize_t n = ::send(clientFd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      bytes.remove_prefix(size_t(n));
    }
    return true;
  }
  bool SendLine(std::string_view line) { return SendRaw(std::string(line) + "\n"); }

  // The next line from the client while the sharing loop ticks; none when the time is up.
  std::optional<std::string> ReadLine(int timeoutMs = kWaitMs) {
    std::optional<std::string> line;
    PumpUntil([&] {
      if (auto l = TakeLine()) {
        line = std::move(l);
        return true;
      }
      pollfd p{clientFd_, POLLIN, 0};
      if (::poll(&p, 1, 0) > 0) {
        char buf[65536];
        ssize_t n = ::recv(clientFd_, buf, sizeof buf, 0);
        if (n > 0) inbox_.append(buf, size_t(n));
        if (n == 0) closedByClient_ = true;
      }
      return false;
    }, timeoutMs);
    return line;
  }

  // True once the client closed its side (read while the loop ticks).
  bool WaitClientClosed(int timeoutMs = kWaitMs) {
    return PumpUntil([&] {
      pollfd p{clientFd_, POLLIN, 0};
      if (::poll(&p, 1, 0) > 0) {
        char buf[65536];
        ssize_t n = ::recv(clientFd_, buf, sizeof buf, 0);
        if (n > 0) inbox_.append(buf, size_t(n));
        if (n <= 0) closedByClient_ = true;
      }
      return closedByClient_;
    }, timeoutMs);
  }

  void CloseClient() {
    if (clientFd_ >= 0) ::close(clientFd_);
    clientFd_ = -1;
  }
  int clientFd() const { return clientFd_; }

 private:
  std::optional<std::string> TakeLine() {
    size_t feed = inbox_.find('\n');
    if (feed == std::string::npos) return std::nullopt;
    std::string line = inbox_.substr(0, feed);
    inbox_.erase(0, feed + 1);
    return line;
  }

  int listenFd_ = -1;
  int clientFd_ = -1;
  uint16_t port_ = 0;
  std::string inbox_;
  bool closedByClient_ = false;
  std::vector<int> fillers_;
};

// Splits a line at the packet separator.
inline std::vector<std::string> Pieces(const std::string& line) {
  std::vector<std::string> pieces;
  const std::string sep = "<JSON_SPLIT_INDICATOR>";
  size_t begin = 0;
  while (true) {
    size_t end = line.find(sep, begin);
    pieces.push_back(line.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
    if (end == std::string::npos) return pieces;
    begin = end + sep.size();
  }
}

}  // namespace apsis::sharing::testing
