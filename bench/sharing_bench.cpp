// The sharing connection's work in one frame: the loop pass that raises the events of a full tick
// of received packets (pings among them, each answered) and writes the answers, over a real
// loopback connection. Parsing happens on the connection's own thread and is measured apart.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <thread>

#include "engine/log.hpp"
#include "sharing/sc_receiver.hpp"
#include "sharing/sharing_events.hpp"
#include "sharing/sharing_messages.hpp"
#include "sharing/transport_packets.hpp"

using namespace apsis::sharing;

namespace {

std::string PacketLine(int count) {
  std::string line;
  for (int i = 0; i < count; ++i) {
    if (i) line += "<JSON_SPLIT_INDICATOR>";
    if (i % 2) {
      line += PingPacket().ToSendable();
    } else {
      VoteResponse v;
      v.Action = "up";
      line += v.ToSendable();
    }
  }
  return line;
}

void BM_SharingTickFullOfPackets(benchmark::State& state) {
  apsis::engine::SetLogSink([](apsis::engine::LogLevel, const std::string&) {});
  int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::listen(listener, 1);
  socklen_t len = sizeof addr;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);

  ReceiverLimits unlimited;
  unlimited.packets.maxPacketsPerSecond = INT_MAX;
  unlimited.pingAnswersPerSecond = INT_MAX;
  SCReceiver::defaultLimits = unlimited;
  auto receiver = SCReceiver::Create("127.0.0.1", ntohs(addr.sin_port));
  int server = ::accept(listener, nullptr, nullptr);
  while (!receiver->Connected) std::this_thread::yield();
  int64_t events = 0;
  receiver->eventSystem.On<PacketReceivedEvent>([&](PacketReceivedEvent&) { ++events; });
  // Whatever the client answers is read and thrown away, as a server would.
  std::thread drain([server] {
    char buf[65536];
    while (::recv(server, buf, sizeof buf, 0) > 0) {}
  });

  const int perTick = int(unlimited.packets.maxPacketsPerTick);
  const std::string line = PacketLine(perTick);
  UpdateableObject::InternalTick();
  for (auto _ : state) {
    state.PauseTiming();
    receiver->controller()->TakeLine(line);
    state.ResumeTiming();
    UpdateableObject::InternalTick();
  }
  state.SetItemsProcessed(events);
  receiver.reset();
  ::shutdown(server, SHUT_RDWR);
  drain.join();
  ::close(server);
  ::close(listener);
  SCReceiver::defaultLimits = {};
  apsis::engine::SetLogSink(nullptr);
}
BENCHMARK(BM_SharingTickFullOfPackets)->Unit(benchmark::kMicrosecond);

// The connection thread's cost of one received rocket: a response carrying a 20 kB design.
void BM_ParseRocketResponse(benchmark::State& state) {
  RocketResponsePacket response;
  CLRocket rocket;
  rocket.Title = "Heavy lifter";
  rocket.JSON = std::string(20000, 'x');
  response.response = rocket;
  const std::string text = response.ToSendable();
  for (auto _ : state) benchmark::DoNotOptimize(DefaultPacket::FromSendable(text));
  state.SetBytesProcessed(state.iterations() * int64_t(text.size()));
}
BENCHMARK(BM_ParseRocketResponse)->Unit(benchmark::kMicrosecond);

}  // namespace
