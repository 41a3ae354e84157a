#pragma once
// The one-time move of saves kept by earlier versions in the key-value store (the design list
// "BuildQuicksaves", the quicksave list "GameQuicksaves", the persistent save "PersistantGameSave")
// into files: blueprints, and quicksaves of the world "main". Marked done before anything is
// copied, so it is tried once only; the old records stay in the store.
namespace apsis {

struct SaveTranfer {
  // Runs at every scene start; does nothing once the setting transferComplete is set. Lists are
  // converted element by element: one that cannot be read is logged and skipped, the rest go on.
  static void Transfer();
};

}  // namespace apsis
