#!/bin/sh
# Builds the engine-free game code (orbit, parts, blueprints, planets data, number text) and its
# tests to WebAssembly with Debian's emscripten and runs them under node. Everything comes from
# Debian packages (emscripten, nodejs, googletest, libspdlog-dev, libfmt-dev, nlohmann-json3-dev):
# nothing is downloaded. Objects are rebuilt only when their source or a header changed.
# Usage: tools/wasm_tests.sh [build folder, default build-wasm] [GoogleTest arguments]
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-"$src/build-wasm"}
[ $# -gt 0 ] && shift
mkdir -p "$out/include" "$out/objects"
out=$(cd "$out" && pwd)
# Only these header trees of the host are seen, never /usr/include itself (glibc's headers would
# replace emscripten's libc).
for dir in spdlog fmt nlohmann; do ln -sfn "/usr/include/$dir" "$out/include/$dir"; done
gtest=/usr/src/googletest
# Debian's node does not look in /usr/share/nodejs by itself; emscripten's optimiser needs acorn.
export NODE_PATH=/usr/share/nodejs
export EM_CACHE_QUIET=1
flags="-std=c++20 -O2 -fexceptions -I$src/src -I$src/tests -isystem $out/include
  -isystem $gtest/googletest/include -I$gtest/googletest -isystem $gtest/googlemock/include -I$gtest/googlemock
  -DSPDLOG_HEADER_ONLY -DFMT_HEADER_ONLY -DGTEST_HAS_PTHREAD=0
  -DAPSIS_SOURCE_DIR=\"$src\" -DAPSIS_BINARY_DIR=\"$out\""

# The game code that needs neither the platform layer (SDL, OpenGL, Box2D) nor the store (SQLite).
game="src/orbit/*.cpp
  src/engine/log.cpp src/engine/assertion.cpp src/engine/number_text.cpp src/engine/json.cpp
  src/engine/json_fields.cpp src/engine/files.cpp src/engine/assets.cpp src/engine/templates.cpp
  src/engine/registry.cpp src/engine/layers.cpp
  src/parts/orientation.cpp src/parts/parser.cpp src/parts/part_data.cpp src/parts/utility.cpp
  src/parts/placed_part.cpp src/parts/placed_part_save.cpp src/parts/blueprint.cpp src/parts/part_validation.cpp
  src/save/object_file.cpp src/save/object_file_utility.cpp src/save/object_path.cpp src/save/saving_paths.cpp
  src/planets/planet.cpp src/planets/planet_data.cpp src/planets/height_map.cpp src/planets/shape_script.cpp
  src/planets/terrain_module.cpp"
tests="tests/orbit/*_test.cpp
  tests/engine/number_text_test.cpp tests/engine/json_test.cpp tests/engine/json_fields_test.cpp
  tests/engine/files_test.cpp
  tests/parts/orientation_test.cpp tests/parts/parser_test.cpp tests/parts/part_data_test.cpp
  tests/parts/placed_part_test.cpp tests/parts/utility_test.cpp tests/parts/shipped_parts_test.cpp
  tests/save/blueprint_test.cpp tests/save/placed_part_save_test.cpp tests/save/object_path_test.cpp
  tests/save/field_table_round_trip_test.cpp tests/save/blueprint_crash_test.cpp
  tests/planets/planet_data_test.cpp tests/planets/shape_script_test.cpp
  tests/support/temp_folder.cpp tools/wasm/no_store.cpp"
libraries="$gtest/googletest/src/gtest-all.cc $gtest/googlemock/src/gmock-all.cc $gtest/googletest/src/gtest_main.cc"

cd "$src"
# Other flags make every object again.
if [ "$(cat "$out/flags" 2>/dev/null)" != "$flags" ]; then
  rm -f "$out"/objects/*
  printf '%s' "$flags" >"$out/flags"
fi
objects=""
stale=""
for file in $libraries $game $tests; do
  object="$out/objects/$(echo "$file" | sed "s|^$gtest/||; s|/|_|g").o"
  objects="$objects $object"
  # An object is current when it is newer than its source and every header it read (the paths
  # split on purpose: one per word).
  # shellcheck disable=SC2046
  if [ -f "$object" ] && [ -f "$object.d" ] &&
      [ -z "$(find $(sed 's/^[^:]*://; s/\\$//' "$object.d") -newer "$object" 2>/dev/null | head -1)" ]; then
    continue
  fi
  stale="$stale $file=$object"
done
# As many compilers at once as there are processors; the line of a failed one stops the script.
# shellcheck disable=SC2086,SC2016
printf '%s\n' $stale | grep . | FLAGS="$flags" xargs -P "$(nproc)" -I{} sh -c \
  'file=${1%%=*}; object=${1#*=}; em++ $FLAGS -MMD -MF "$object.d" -c "$file" -o "$object"' sh {} || exit 1
# shellcheck disable=SC2086
em++ -O2 -fexceptions $objects -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1 \
  --pre-js "$src/tools/wasm/environment.js" -o "$out/game_tests.js"
ls -l "$out/game_tests.wasm" "$out/game_tests.js"
# Left out, for what this emscripten's libc and file system emulation cannot do: the listings
# sort by creation time, which stat gives in whole seconds here; a FIFO reads as a regular file;
# setting a file's time sets a wrong one; there is no fork for the crash test.
skipped="*.*OldestFirst:FilesRead.OnlyRegularFilesWithinTheLimitAreRead"
skipped="$skipped:FilesWrite.StaleTemporaryFilesOfTheSameFileAreCleanedUp:BlueprintCrash.EveryFileIsAWholeDesignAfter200Kills"
# getpid() is always 42 here, so the tests' temporary folders go under the build folder, apart
# from another checkout's run.
mkdir -p "$out/tmp"
# node 18 and later fetch the .wasm as a URL, which this emscripten's loader does not expect.
APSIS_DATA_DIR="$src/data" TMPDIR="$out/tmp" node --no-experimental-fetch "$out/game_tests.js" \
  --gtest_filter="-$skipped" "$@"
