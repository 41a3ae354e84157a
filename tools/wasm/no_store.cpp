// The WebAssembly test build leaves the store out (SQLite is not built for it). The code it runs
// never opens one; the test folders close the main store on their way in and out, and here there
// is none to close.
#include "engine/store.hpp"

namespace apsis::engine {

void Store::CloseMain() {}

}  // namespace apsis::engine
