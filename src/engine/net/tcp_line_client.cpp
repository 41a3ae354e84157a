/*
 * Runs a line-based TCP connection on one thread: Run connects, reports the outcome unless it is
 * being stopped, then Pump polls the socket until the connection ends. Send appends to sendBuffer_
 * under sendMutex_ and writes to an eventfd, which wakes the poll so that the I/O thread takes the
 * whole buffer. Received bytes go through TakeInput, which cuts them into lines and calls the line
 * handler. Close only changes state_ and wakes the thread; Pump then leaves its loop and closes
 * the socket.
 */
#include "engine/net/tcp_line_client.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "engine/log.hpp"

namespace apsis::engine {

namespace {

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The first IPv4 or IPv6 address of host, numeric or resolved.
bool Resolve(const std::string& host, uint16_t port, sockaddr_storage& out, socklen_t& outLen) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || !found) return false;
  std::memcpy(&out, found->ai_addr, found->ai_addrlen);
  outLen = found->ai_addrlen;
  ::freeaddrinfo(found);
  return true;
}

}  // namespace

TcpLineClient::TcpLineClient(std::string host, uint16_t port, TcpLineLimits limits,
                             ConnectHandler onConnect, LineHandler onLine)
    : host_(std::move(host)),
      port_(port),
      limits_(limits),
      onConnect_(std::move(onConnect)),
      onLine_(std::move(onLine)) {
  // The eventfd must exist before the thread starts, because Connect and Pump poll it.
  wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  thread_ = std::thread([this] { Run(); });
}

TcpLineClient::~TcpLineClient() {
  // The order matters: stop_ is set before the wake so that the thread sees it when poll returns,
  // and the descriptors are closed only after the join, when nothing polls them any more.
  stop_ = true;
  Wake();
  if (thread_.joinable()) thread_.join();
  if (fd_ >= 0) ::close(fd_);
  if (wakeFd_ >= 0) ::close(wakeFd_);
}

void TcpLineClient::Wake() {
  if (wakeFd_ < 0) return;
  uint64_t one = 1;
  [[maybe_unused]] ssize_t n = ::write(wakeFd_, &one, sizeof one);
}

bool TcpLineClient::Send(std::string_view line) {
  if (state_.load() != State::Open) return false;
  {
    std::lock_guard lock(sendMutex_);
    // The 1 is for the line feed. Only sendBuffer_ counts here; bytes Pump has already swapped out
    // do not.
    if (sendBuffer_.size() + line.size() + 1 > limits_.maxPendingSendBytes) {
      LogInfo("Network: {}:{} reads too slowly, a line of {} bytes was dropped", host_, port_, line.size());
      return false;
    }
    sendBuffer_.append(line);
    sendBuffer_.push_back('\n');
  }
  Wake();
  return true;
}

void TcpLineClient::Close(const std::string& reason) {
  State expected = State::Open;
  // The exchange lets just one caller move Open to Closed, so the reason is logged once and a
  // Failed state is left alone.
  if (state_.compare_exchange_strong(expected, State::Closed))
    LogInfo("Network: connection to {}:{} closed: {}", host_, port_, reason);
  Wake();
}

void TcpLineClient::Run() {
  const bool connected = Connect();
  if (stop_) return;
  if (connected) {
    state_ = State::Open;
    if (onConnect_) onConnect_(*this, true);
    Pump();
  } else {
    state_ = State::Failed;
    if (onConnect_) onConnect_(*this, false);
  }
}

bool TcpLineClient::Connect() {
  const int64_t deadline = NowMs() + limits_.connectTimeoutMs;
  sockaddr_storage addr{};
  socklen_t addrLen = 0;
  if (!Resolve(host_, port_, addr, addrLen)) {
    LogInfo("Network: cannot resolve {}", host_);
    return false;
  }
  fd_ = ::socket(addr.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return false;
  if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), addrLen) == 0) return true;
  if (errno != EINPROGRESS) {
    LogInfo("Network: cannot connect to {}:{}: {}", host_, port_, std::strerror(errno));
    return false;
  }
  while (!stop_) {
    // Recomputed each round, so wake-ups do not extend the deadline: with 1000 ms allowed and 300
    // gone, poll waits at most 700.
    const int64_t left = deadline - NowMs();
    if (left <= 0) {
      LogInfo("Network: no connection to {}:{} within {} ms", host_, port_, limits_.connectTimeoutMs);
      return false;
    }
    pollfd fds[2] = {{fd_, POLLOUT, 0}, {wakeFd_, POLLIN, 0}};
    int n = ::poll(fds, 2, int(left));
    if (n < 0 && errno != EINTR) return false;
    if (n > 0 && fds[0].revents) {
      // Writability alone does not mean success; SO_ERROR holds the outcome of the connect.
      int err = 0;
      socklen_t len = sizeof err;
      ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len);
      if (err == 0) return true;
      LogInfo("Network: cannot connect to {}:{}: {}", host_, port_, std::strerror(err));
      return false;
    }
    if (n > 0 && fds[1].revents) {
      // Reading resets the eventfd counter; otherwise poll would return at once every time.
      uint64_t drained;
      [[maybe_unused]] ssize_t r = ::read(wakeFd_, &drained, sizeof drained);
    }
  }
  return false;
}

void TcpLineClient::Pump() {
  int one = 1;
  ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  char buffer[64 * 1024];
  std::string sending;
  while (!stop_ && state_.load() == State::Open) {
    // Takes everything queued in one swap, so the lock is not held during send. A partly sent
    // batch is finished before newer lines are taken, which keeps their order.
    if (sending.empty()) {
      std::lock_guard lock(sendMutex_);
      sending.swap(sendBuffer_);
    }
    // Without an unfinished line poll waits indefinitely, relying on Wake to notice Send, Close
    // and stop_.
    int timeout = -1;
    if (!partial_.empty() || skipping_) {
      const int64_t left = partialSinceMs_ + limits_.lineTimeoutMs - NowMs();
      if (left <= 0) {
        Close("a line stayed unfinished for more than " + std::to_string(limits_.lineTimeoutMs) + " ms");
        break;
      }
      timeout = int(left);
    }
    // POLLOUT is requested only with data to send, as an idle socket is nearly always writable and
    // poll would spin.
    pollfd fds[2] = {{fd_, short(POLLIN | (sending.empty() ? 0 : POLLOUT)), 0}, {wakeFd_, POLLIN, 0}};
    int n = ::poll(fds, 2, timeout);
    if (n < 0) {
      if (errno == EINTR) continue;
      Close(std::strerror(errno));
      break;
    }
    if (fds[1].revents & POLLIN) {
      uint64_t drained;
      [[maybe_unused]] ssize_t r = ::read(wakeFd_, &drained, sizeof drained);
    }
    if (fds[0].revents & POLLOUT) {
      ssize_t sent = ::send(fd_, sending.data(), sending.size(), MSG_NOSIGNAL);
      if (sent > 0) {
        sending.erase(0, size_t(sent));
      } else if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        Close(std::string("send failed: ") + std::strerror(errno));
        break;
      }
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
      if (got == 0) {
        Close("the server closed the connection");
        break;
      }
      if (got < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
        Close(std::string("receive failed: ") + std::strerror(errno));
        break;
      }
      if (!TakeInput(buffer, size_t(got))) break;
    }
  }
  // Closed at once: unread bytes make the kernel reset the connection, so a peer that is still
  // sending learns it is gone instead of waiting on a full window.
  ::close(fd_);
  fd_ = -1;
}

bool TcpLineClient::TakeInput(const char* data, size_t size) {
  const char* end = data + size;
  while (data < end) {
    const char* feed = static_cast<const char*>(std::memchr(data, '\n', size_t(end - data)));
    const char* stop = feed ? feed : end;
    // An empty partial_ marks the start of a line; later pieces keep the first time.
    if (partial_.empty() && !skipping_) partialSinceMs_ = NowMs();
    if (!skipping_) {
      // With maxLineBytes at 8 and 6 bytes held, a piece of 2 still fits, while one of 3 drops the
      // line.
      if (partial_.size() + size_t(stop - data) > limits_.maxLineBytes) {
        LogInfo("Network: a line from {}:{} longer than {} bytes was dropped", host_, port_,
                limits_.maxLineBytes);
        partial_.clear();
        partial_.shrink_to_fit();
        skipping_ = true;
      } else {
        partial_.append(data, stop);
      }
    }
    if (!feed) break;
    data = feed + 1;
    // This feed ends the overlong line, so the next byte starts a normal one.
    if (skipping_) {
      skipping_ = false;
      continue;
    }
    std::string line;
    line.swap(partial_);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (onLine_ && !onLine_(line)) {
      Close("the line handler refused the connection");
      return false;
    }
    // The handler may have called Close, or the owner may be stopping; the rest of the input is
    // then discarded.
    if (stop_ || state_.load() != State::Open) return false;
  }
  return true;
}

}  // namespace apsis::engine
