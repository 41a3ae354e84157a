#include "sharing/packet_controller.hpp"

#include <string>

#include "engine/log.hpp"
#include "engine/net/tcp_line_client.hpp"
#include "sharing/default_packet.hpp"
#include "sharing/updateable_object.hpp"

namespace apsis::sharing {

namespace {
// Individual lines logged per second for pieces dropped or not understood; the rest are counted.
constexpr int kDropLinesPerSecond = 3;
}  // namespace

std::string EscapeSeparator(std::string text) {
  for (size_t at = text.find(kPacketSeparator); at != std::string::npos;
       at = text.find(kPacketSeparator, at + kSeparatorReplacement.size()))
    text.replace(at, kPacketSeparator.size(), kSeparatorReplacement);
  return text;
}

std::unique_ptr<PacketController> PacketController::Create(engine::TcpLineClient& connection, PacketLimits limits) {
  if (!connection.open()) return nullptr;
  return std::make_unique<PacketController>(connection, limits);
}

PacketController::PacketController(engine::TcpLineClient& target, PacketLimits limits)
    : target_(target), limits_(limits) {}

PacketController::~PacketController() { Remove(); }

bool PacketController::SendPacket(std::shared_ptr<DefaultPacket> packet) {
  if (!packet) return false;
  std::lock_guard lock(sendMutex_);
  toSend_.push_back(std::move(packet));
  return true;
}

size_t PacketController::waitingToSend() const {
  std::lock_guard lock(sendMutex_);
  return toSend_.size();
}

void PacketController::SendPackets() {
  if (!target_.open()) return;
  std::vector<std::shared_ptr<DefaultPacket>> taken;
  {
    std::lock_guard lock(sendMutex_);
    if (toSend_.empty()) return;
    taken.swap(toSend_);
  }
  ++up_;
  ++myUp_;
  std::string line;
  for (auto& packet : taken) {
    if (!line.empty()) line += kPacketSeparator;
    line += EscapeSeparator(packet->ToSendable());
  }
  // A refused write is gone, like the packets taken for it.
  target_.Send(line);
  SetUp(up_ - 1);
  --myUp_;
}

std::vector<std::shared_ptr<DefaultPacket>> PacketController::GetPackets() {
  std::vector<std::shared_ptr<DefaultPacket>> packets;
  std::lock_guard lock(receivedMutex_);
  if (received_.empty()) return packets;
  ++down_;
  ++myDown_;
  const size_t n = std::min(received_.size(), limits_.maxPacketsPerTick);
  packets.reserve(n);
  // The last one read comes first.
  for (size_t i = n; i-- > 0;) packets.push_back(std::move(received_[i]));
  received_.erase(received_.begin(), received_.begin() + long(n));
  SetDown(down_ - 1);
  --myDown_;
  return packets;
}

bool PacketController::IsReady() const { return target_.open(); }

bool PacketController::IsConnected() { return target_.Send(""); }

void PacketController::Remove() {
  SetUp(up_ - myUp_);
  SetDown(down_ - myDown_);
  myUp_ = myDown_ = 0;
}

void PacketController::Report(std::string_view what) {
  const int64_t now = UpdateableObject::NowMs();
  if (now - dropWindowMs_ >= 1000) {
    if (droppedInWindow_ > kDropLinesPerSecond)
      engine::LogInfo("Sharing: {} more received pieces were dropped or not understood",
                      droppedInWindow_ - kDropLinesPerSecond);
    dropWindowMs_ = now;
    droppedInWindow_ = 0;
  }
  if (++droppedInWindow_ <= kDropLinesPerSecond) engine::LogInfo("Sharing: {}", what);
}

bool PacketController::TakeLine(std::string_view line) {
  // The packets of one line are handed over together, so one tick sees all of them.
  std::vector<std::shared_ptr<DefaultPacket>> parsed;
  size_t begin = 0;
  while (begin <= line.size()) {
    size_t end = line.find(kPacketSeparator, begin);
    if (end == std::string_view::npos) end = line.size();
    const std::string_view piece = line.substr(begin, end - begin);
    begin = end + kPacketSeparator.size();
    if (piece.find_first_not_of(" \t\r") == std::string_view::npos) continue;

    const int64_t now = UpdateableObject::NowMs();
    if (now - windowStartMs_ >= 1000) {
      windowStartMs_ = now;
      windowPackets_ = 0;
    }
    if (++windowPackets_ > limits_.maxPacketsPerSecond) {
      engine::LogInfo("Sharing: the server sent more than {} packets in a second; disconnecting",
                      limits_.maxPacketsPerSecond);
      return false;
    }
    std::string problem;
    auto packet = DefaultPacket::FromSendable(piece, &problem);
    if (!packet) {
      Report("a received piece was dropped: " + problem);
      continue;
    }
    if (!packet->GetContainedType())
      Report("a received packet names a class that is not ours; it is read as a bare envelope");
    parsed.push_back(std::move(packet));
  }
  std::lock_guard lock(receivedMutex_);
  if (received_.size() + parsed.size() > limits_.maxWaitingPackets) {
    engine::LogInfo("Sharing: more than {} received packets wait unhandled; disconnecting",
                    limits_.maxWaitingPackets);
    return false;
  }
  for (auto& packet : parsed) received_.push_back(std::move(packet));
  return true;
}

}  // namespace apsis::sharing
