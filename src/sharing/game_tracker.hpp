#pragma once
// The persistent object, created at the first scene start, that ticks the sharing loop every frame
// and opens a connection when a sharing screen asks for one. Nothing in the game connects by itself.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "engine/component.hpp"
#include "engine/handle.hpp"

namespace apsis::sharing {

class Client;

class GameTracker : public engine::Behaviour {
 public:
  static constexpr const char* kNodeName = "Game Tracker";
  // Reconnections after an authentication error within a minute; a server that keeps refusing
  // fresh credentials is not reconnected to endlessly.
  static constexpr int kMaxAuthReconnectsPerMinute = 3;

  static inline engine::Handle<GameTracker> main;

  // Called at every scene start; only the first call of a run creates the tracker.
  static void Initialize();
  static void SetContext();

  // Opens a connection; after runs on the main thread once the client holds credentials.
  void StartConnection(std::function<void()> after);
  // The client's connection is ready: its credentials are fetched.
  void StartedConnection();

  void Update() override;
  void OnDestroy() override;

  std::unique_ptr<Client> client;
  std::function<void()> doAfterFetch;
  bool clientInitiated = false;
  bool initatedPosted = false;
  int64_t tickSpeed = 0;
  int64_t clientSpeed = 0;

 private:
  void OnAuthenticationError(int64_t failedReceiver);
  std::deque<double> authReconnects_;
};

}  // namespace apsis::sharing
