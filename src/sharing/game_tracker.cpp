/*
 * Owns the current sharing connection and brings its events to the main thread. StartConnection
 * builds a client, registers listeners on its receiver and only then connects; StartedConnection
 * fetches the credentials, after which ClientAuthedEvent runs the caller's callback. An
 * authentication error drops the client and its credentials and connects again, up to a limit per
 * minute.
 */
#include "sharing/game_tracker.hpp"

#include "core/menu_manager.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "sharing/client.hpp"
#include "sharing/master_info.hpp"
#include "sharing/sharing_events.hpp"
#include "sharing/sharing_messages.hpp"
#include "sharing/sync_context.hpp"
#include "sharing/updateable_object.hpp"

namespace apsis::sharing {

namespace {
const char* const kCouldNotConnect = "Could not connect to server";
const char* const kReconnected = "Reconnected";
}  // namespace

void GameTracker::Initialize() {
  if (main) return;
  engine::Node* node = engine::Node::Create(kNodeName);
  // Otherwise the node would go with its scene, and the connection with it, since OnDestroy resets
  // the client.
  node->SetSurvivesSceneSwitch(true);
  main = node->AddComponent<GameTracker>();
  SetContext();
  UpdateableObject::Initiate();
}

void GameTracker::SetContext() {
  if (!SyncContext::HasContext()) SyncContext::CaptureMainThread();
}

void GameTracker::Update() {
  UpdateableObject::InternalTick();
  // Captures only when no context is held, so on most frames this is just a check.
  SetContext();
  tickSpeed = UpdateableObject::CoreTicksPerSecond();
  if (client && client->rec) clientSpeed = client->rec->TicksPerSecond;
}

void GameTracker::OnDestroy() {
  client.reset();
  SyncContext::ReleaseMainThread();
  // Another instance being destroyed must not clear the handle to the current tracker.
  if (main.get() == this) main = nullptr;
}

void GameTracker::StartConnection(std::function<void()> after) {
  doAfterFetch = after;
  auto master = MasterInfo::Fetch();
  if (!master) {
    SyncContext::RunOnUI([] { MenuManager::ShowMsg(kCouldNotConnect); });
    return;
  }
  // A connection replaced here is retired with its client: nothing could reach it any more.
  client = std::make_unique<Client>(master->ServerAddress(), MasterInfo::ServerPort());
  clientInitiated = false;
  EventManager& events = client->rec->eventSystem;
  // Identified by ID, not address: a retired receiver's memory may hold the next one.
  const int64_t receiverId = client->rec->ID;
  events.On<ClientAuthedEvent>([after](ClientAuthedEvent&) {
    if (after) SyncContext::RunOnUI(after);
  });
  events.On<InitialTimeoutEvent>([](InitialTimeoutEvent&) {
    SyncContext::RunOnUI([] { MenuManager::ShowMsg(kCouldNotConnect); });
  });
  events.On<PacketReceivedEvent>([receiverId](PacketReceivedEvent& e) {
    const auto& packet = e.receivedPacket;
    if (!packet || !packet->Is<ServerErrorPacket>() || packet->Error != "AUTHENTICATION") return;
    // The task carries only the ID and looks up main when it runs, because the tracker or this
    // client may be gone by then.
    SyncContext::RunOnUI([receiverId] {
      if (main) main->OnAuthenticationError(receiverId);
    });
  });
  client->Connect();
}

void GameTracker::OnAuthenticationError(int64_t failedReceiver) {
  // Only the current connection's first report counts; later copies find it retired.
  if (!client || client->rec->ID != failedReceiver) return;
  MenuManager::ShowMsg("", MenuManager::kDefaultMessageTime, true);
  client->rec->Delete();
  client.reset();
  // Comes before the reconnection, or the next client would load the refused credentials instead
  // of asking for new ones.
  Client::CleanCreds();

  const double now = engine().unscaledTime();
  while (!authReconnects_.empty() && now - authReconnects_.front() > 60) authReconnects_.pop_front();
  // The deque holds the times of reconnections in the last 60 seconds; connections opened by a
  // sharing screen are not counted. After reconnections at 0, 10 and 20 s, an error at 30 s finds
  // three entries and gives up, while one at 61 s has dropped the entry from 0 and reconnects.
  if (int(authReconnects_.size()) >= kMaxAuthReconnectsPerMinute) {
    engine::LogInfo("Sharing: the server refused fresh credentials {} times within a minute; not reconnecting",
                    kMaxAuthReconnectsPerMinute);
    MenuManager::ShowMsg(kCouldNotConnect);
    return;
  }
  authReconnects_.push_back(now);
  // This also replaces doAfterFetch, so the callback of the original request does not run again
  // after a reconnection.
  StartConnection([] { MenuManager::ShowMsg(kReconnected); });
}

void GameTracker::StartedConnection() {
  clientInitiated = true;
  if (client) client->FetchCreds();
}

}  // namespace apsis::sharing
