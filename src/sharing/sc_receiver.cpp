#include "sharing/sc_receiver.hpp"

#include <algorithm>

#include "engine/log.hpp"
#include "sharing/default_packet.hpp"
#include "sharing/sharing_events.hpp"
#include "sharing/sync_context.hpp"
#include "sharing/transport_packets.hpp"

namespace apsis::sharing {

ReceiverLimits SCReceiver::defaultLimits;

std::shared_ptr<SCReceiver> SCReceiver::Create(std::string host, uint16_t port, bool deferStart) {
  auto receiver = std::make_shared<SCReceiver>(std::move(host), port);
  if (!deferStart) receiver->Start();
  return receiver;
}

SCReceiver::SCReceiver(std::string host, uint16_t port)
    : UpdateableObject(TickSettings{.delayedStart = true}),
      host_(std::move(host)),
      port_(port),
      limits_(defaultLimits) {
  eventSystem.On<PacketReceivedEvent>([this](PacketReceivedEvent& e) {
    if (e.receivedPacket && e.receivedPacket->Is<PingPacket>()) AnswerPing();
  });
  eventSystem.On<ConnectionReadyEvent>([this](ConnectionReadyEvent&) {
    std::weak_ptr<SCReceiver> weak = weak_from_this();
    SyncContext::Sepperate([weak] {
      auto self = weak.lock();
      if (!self) return;
      self->Send(std::make_shared<ClientReadyPacket>());
      ClientInitiatedEvent initiated;
      self->eventSystem.Invoke(initiated);
    });
  });
}

SCReceiver::~SCReceiver() {
  // Joins the connection's thread before the members it calls into go.
  client_.reset();
}

void SCReceiver::Start() {
  if (client_) return;
  client_ = std::make_unique<engine::TcpLineClient>(
      host_, port_, limits_.line, [this](engine::TcpLineClient& connection, bool connected) { OnConnect(connection, connected); },
      [this](std::string_view line) { return !controller_ || controller_->TakeLine(line); });
}

void SCReceiver::OnConnect(engine::TcpLineClient& connection, bool connected) {
  if (!connected) {
    InitialTimeoutEvent timeout;
    eventSystem.Invoke(timeout);
    return;
  }
  // The connection as handed over: client_ may not hold it yet on this thread.
  controller_ = PacketController::Create(connection, limits_.packets);
  if (!controller_) return;
  Connected = true;
  SetActive(true);
}

bool SCReceiver::Send(std::shared_ptr<DefaultPacket> packet) {
  return Connected && controller_ && controller_->SendPacket(std::move(packet));
}

void SCReceiver::Request(std::shared_ptr<DefaultPacket> toSend, ResponseHandler onResponse) {
  if (!toSend) return;
  const int32_t id = toSend->PacketID;
  auto listener = std::make_shared<EventListener<PacketReceivedEvent>>(
      EventListener<PacketReceivedEvent>::Function{});
  EventListener<PacketReceivedEvent>* raw = listener.get();
  raw->onInvoke = [this, raw, id, onResponse = std::move(onResponse)](PacketReceivedEvent& e) {
    if (!e.receivedPacket || e.receivedPacket->ResponseTo != id) return true;
    // Removed before the call, so a repeated response finds no listener.
    eventSystem.RemoveListener(raw);
    {
      std::lock_guard lock(pendingMutex_);
      std::erase_if(pending_, [&](const Pending& p) { return p.listener.get() == raw; });
    }
    if (onResponse) onResponse(e.receivedPacket);
    return true;
  };
  {
    std::lock_guard lock(pendingMutex_);
    pending_.push_back({id, NowMs() + limits_.requestTimeoutMs, listener});
  }
  eventSystem.RegisterListener(listener);
  Send(std::move(toSend));
}

size_t SCReceiver::pendingRequests() const {
  std::lock_guard lock(pendingMutex_);
  return pending_.size();
}

void SCReceiver::AnswerPing() {
  const int64_t now = NowMs();
  if (now - pingWindowMs_ >= 1000) {
    pingWindowMs_ = now;
    pingsInWindow_ = 0;
  }
  if (++pingsInWindow_ > limits_.pingAnswersPerSecond) {
    if (pingsInWindow_ == limits_.pingAnswersPerSecond + 1)
      engine::LogInfo("Sharing: more than {} pings in a second; the rest are not answered",
                      limits_.pingAnswersPerSecond);
    return;
  }
  Send(std::make_shared<PingPacket>());
}

void SCReceiver::ExpireRequests() {
  std::vector<Pending> expired;
  {
    std::lock_guard lock(pendingMutex_);
    const int64_t now = NowMs();
    auto late = std::stable_partition(pending_.begin(), pending_.end(),
                                      [&](const Pending& p) { return p.deadlineMs > now; });
    expired.assign(std::make_move_iterator(late), std::make_move_iterator(pending_.end()));
    pending_.erase(late, pending_.end());
  }
  for (auto& p : expired) {
    eventSystem.RemoveListener(p.listener.get());
    engine::LogInfo("Sharing: no answer to packet {} within {} ms; request given up", p.id,
                    limits_.requestTimeoutMs);
  }
}

void SCReceiver::Update() {
  if (!controller_) return;
  if (controller_->IsReady() && !Ready) {
    Ready = true;
    ConnectionReadyEvent ready;
    eventSystem.Invoke(ready);
  }
  for (auto& packet : controller_->GetPackets()) {
    PacketReceivedEvent received(std::move(packet));
    eventSystem.Invoke(received);
  }
  ExpireRequests();
  controller_->SendPackets();
}

}  // namespace apsis::sharing
