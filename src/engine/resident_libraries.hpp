#pragma once
// Leak reports are written when the process ends, after drivers such as Mesa's have been unloaded,
// and a leak inside an unloaded library cannot be named (nor suppressed by name). Sanitizer builds
// therefore keep every library loaded so far resident; other builds do nothing.
namespace apsis::engine {

void KeepLoadedLibrariesResident();

}  // namespace apsis::engine
