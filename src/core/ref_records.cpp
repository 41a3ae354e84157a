/*
 * Keeps each record as one string in the main store, under the name its SaveKey maps to. Only
 * saving flushes, so a deletion waits for a later flush, such as the one in the next
 * SaveJsonString.
 */
#include "core/menu_manager.hpp"
#include "core/ref.hpp"
#include "engine/store.hpp"

namespace apsis {

bool Ref::SaveJsonString(const std::string& jsonData, apsis::Saving::SaveKey fileName) {
  engine::Store& store = engine::Store::Main();
  store.SetString(apsis::Saving::Name(fileName), jsonData);
  if (store.Flush()) return true;
  MenuManager::ShowMsg(apsis::Saving::kRecordNotSavedMessage);
  return false;
}

std::string Ref::LoadJsonString(apsis::Saving::SaveKey fileName) {
  return engine::Store::Main().GetString(apsis::Saving::Name(fileName));
}

bool Ref::FileExists(apsis::Saving::SaveKey fileName) {
  return engine::Store::Main().Has(apsis::Saving::Name(fileName));
}

void Ref::DeleteFile(apsis::Saving::SaveKey fileName) {
  engine::Store::Main().Delete(apsis::Saving::Name(fileName));
}

}  // namespace apsis
