#pragma once
// One connection to the sharing service with the player's credentials: loaded from the
// "myCredentials" file in the user data folder, or issued by the service and stored there
// (readable by the player alone). The credentials are never logged or shown.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "sharing/sc_receiver.hpp"
#include "sharing/sharing_records.hpp"

namespace apsis::sharing {

class AuthedPacket;

class Client {
 public:
  // Creates the connection without starting it; Connect starts it once listeners are in place.
  Client(std::string host, uint16_t port);
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;
  void Connect();

  // Loads the credentials, or asks the service for new ones; raises ClientAuthedEvent once held.
  void FetchCreds();
  // Sends toSend with the client's credentials; response receives the reply.
  void AuthedRequest(std::shared_ptr<AuthedPacket> toSend, SCReceiver::ResponseHandler response);
  // Handler of ClientInitiatedEvent for the receiver with that ID. Raised on a worker that may still
  // run after this client is gone, so it reaches the client only through the tracker.
  static void ClientReady(int64_t receiverId);

  static std::filesystem::path CredentialsPath();
  // None when the file is missing or does not hold credentials (new ones are then requested).
  static std::optional<AuthID> LoadCredentials();
  static bool StoreCredentials(const AuthID& credentials);
  static void CleanCreds();

  std::shared_ptr<SCReceiver> rec;
  std::optional<AuthID> myCredentials;
};

}  // namespace apsis::sharing
