#pragma once
// One connection to the sharing service: connects on the connection's own thread (at most 1000 ms),
// then ticks in the update loop, raising events for readiness and every received packet, answering
// pings and matching responses to requests.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/net/tcp_line_client.hpp"
#include "sharing/events.hpp"
#include "sharing/packet_controller.hpp"
#include "sharing/updateable_object.hpp"

namespace apsis::sharing {

class DefaultPacket;

struct ReceiverLimits {
  engine::TcpLineLimits line;
  PacketLimits packets;
  // Pings answered per second; further ones are dropped.
  int pingAnswersPerSecond = 10;
  // A request unanswered for longer is given up (its callback never runs).
  int requestTimeoutMs = 30000;
};

class SCReceiver : public UpdateableObject, public std::enable_shared_from_this<SCReceiver> {
 public:
  using ResponseHandler = std::function<void(std::shared_ptr<DefaultPacket>)>;

  // The limits new receivers take (tests shorten them).
  static ReceiverLimits defaultLimits;

  // Connects at once unless deferred; a deferred receiver connects on Start, so that listeners can
  // be registered before any event can be raised.
  static std::shared_ptr<SCReceiver> Create(std::string host, uint16_t port, bool deferStart = false);
  SCReceiver(std::string host, uint16_t port);
  ~SCReceiver() override;

  void Start();

  engine::TcpLineClient* MyConnection() const { return client_.get(); }
  const ReceiverLimits& limits() const { return limits_; }
  PacketController* controller() const { return controller_.get(); }

  // Sends toSend and calls onResponse once, with the first packet whose ResponseTo is its PacketID.
  void Request(std::shared_ptr<DefaultPacket> toSend, ResponseHandler onResponse);
  // Queues a packet; false when not connected.
  bool Send(std::shared_ptr<DefaultPacket> packet);
  size_t pendingRequests() const;

  EventManager eventSystem;
  std::atomic<bool> Connected{false};
  bool Ready = false;
  bool authed = false;

 protected:
  void Update() override;

 private:
  struct Pending {
    int32_t id;
    int64_t deadlineMs;
    std::shared_ptr<EventListenerCollectable> listener;
  };
  void OnConnect(engine::TcpLineClient& connection, bool connected);
  void AnswerPing();
  void ExpireRequests();

  std::string host_;
  uint16_t port_;
  ReceiverLimits limits_;
  std::unique_ptr<PacketController> controller_;
  mutable std::mutex pendingMutex_;
  std::vector<Pending> pending_;
  int64_t pingWindowMs_ = 0;
  int pingsInWindow_ = 0;
  // Last: its thread calls into the members above and is joined first on destruction.
  std::unique_ptr<engine::TcpLineClient> client_;
};

}  // namespace apsis::sharing
