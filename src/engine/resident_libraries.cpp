#include "engine/resident_libraries.hpp"

#ifdef APSIS_SANITIZE
#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>
#endif

namespace apsis::engine {

void KeepLoadedLibrariesResident() {
#ifdef APSIS_SANITIZE
  std::vector<std::string> names;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) {
        if (info->dlpi_name && info->dlpi_name[0])
          static_cast<std::vector<std::string>*>(out)->emplace_back(info->dlpi_name);
        return 0;
      },
      &names);
  // Opened outside the iteration, which holds the loader's lock. The handles are kept on purpose.
  for (const auto& name : names) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

}  // namespace apsis::engine
