#pragma once
// The events of the sharing connection and client.
#include <memory>

#include "sharing/events.hpp"

namespace apsis::sharing {

class DefaultPacket;

// The stream became readable and writable (raised once).
class ConnectionReadyEvent : public Event {};
// One per received packet.
class PacketReceivedEvent : public Event {
 public:
  explicit PacketReceivedEvent(std::shared_ptr<DefaultPacket> packet) : receivedPacket(std::move(packet)) {}
  std::shared_ptr<DefaultPacket> receivedPacket;
};
// Connecting failed within the time limit.
class InitialTimeoutEvent : public Event {};
// The client-ready packet was queued.
class ClientInitiatedEvent : public Event {};
// The client holds credentials.
class ClientAuthedEvent : public Event {};

}  // namespace apsis::sharing
