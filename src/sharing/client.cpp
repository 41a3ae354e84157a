#include "sharing/client.hpp"

#include <system_error>

#include "engine/files.hpp"
#include "engine/json.hpp"
#include "engine/json_fields.hpp"
#include "engine/log.hpp"
#include "sharing/default_packet.hpp"
#include "sharing/game_tracker.hpp"
#include "sharing/sharing_events.hpp"
#include "sharing/sharing_messages.hpp"
#include "sharing/sync_context.hpp"

namespace apsis::sharing {

Client::Client(std::string host, uint16_t port) : rec(SCReceiver::Create(std::move(host), port, true)) {
  rec->eventSystem.On<ClientInitiatedEvent>([id = rec->ID](ClientInitiatedEvent&) { ClientReady(id); });
}

Client::~Client() { rec->Delete(); }

void Client::Connect() { rec->Start(); }

void Client::ClientReady(int64_t receiverId) {
  // The tracker is reached on the main thread. A client replaced in the meantime is not asked for
  // anything (known by its receiver's ID, as a new client may take the old one's address).
  SyncContext::RunOnUI([id = receiverId] {
    auto* tracker = GameTracker::main.get();
    if (tracker && tracker->client && tracker->client->rec->ID == id) tracker->StartedConnection();
  });
}

std::filesystem::path Client::CredentialsPath() { return engine::files::UserDir() / "myCredentials"; }

std::optional<AuthID> Client::LoadCredentials() {
  const auto path = CredentialsPath();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return std::nullopt;
  if (auto text = engine::files::ReadText(path)) {
    engine::JsonRead report;
    auto creds = engine::ReadJsonRecord<AuthID>(*text, report);
    if (creds && report.clean()) return creds;
  }
  // The content is a secret: only the fact is logged.
  engine::LogInfo("Sharing: the credentials file does not hold credentials; new ones will be requested");
  return std::nullopt;
}

bool Client::StoreCredentials(const AuthID& credentials) {
  return engine::files::WriteTextAtomic(CredentialsPath(), engine::DumpJson(engine::WriteJsonValue(credentials), true),
                                       0600);
}

void Client::CleanCreds() {
  std::error_code ec;
  std::filesystem::remove(CredentialsPath(), ec);
}

void Client::FetchCreds() {
  if ((myCredentials = LoadCredentials())) {
    ClientAuthedEvent authed;
    rec->eventSystem.Invoke(authed);
    return;
  }
  // The answer arrives in the receiver's tick, and the receiver leaves the loop with its client.
  rec->Request(std::make_shared<GenerateAuthPacket>(), [this](std::shared_ptr<DefaultPacket> reply) {
    if (!reply->Success) return;
    auto* issued = dynamic_cast<AuthedPacket*>(reply.get());
    if (!issued || !issued->Credentials) {
      engine::LogInfo("Sharing: the answer to the credential request carries no credentials");
      return;
    }
    myCredentials = issued->Credentials;
    if (!StoreCredentials(*myCredentials)) engine::LogError("Sharing: the new credentials could not be stored");
    ClientAuthedEvent authed;
    rec->eventSystem.Invoke(authed);
  });
}

void Client::AuthedRequest(std::shared_ptr<AuthedPacket> toSend, SCReceiver::ResponseHandler response) {
  if (!toSend) return;
  toSend->Credentials = myCredentials;
  rec->Request(std::move(toSend), std::move(response));
}

}  // namespace apsis::sharing
