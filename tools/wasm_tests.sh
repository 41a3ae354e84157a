#!/bin/sh
# Builds the orbit code and its tests to WebAssembly with Debian's emscripten and runs them under
# node. The planet tests are left out: Planet carries its render material, which needs the engine.
# Everything comes from Debian packages (emscripten, googletest, libspdlog-dev, libfmt-dev):
# nothing is downloaded.
# Usage: tools/wasm_tests.sh [build folder, default build-wasm]
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-"$src/build-wasm"}
[ $# -gt 0 ] && shift
mkdir -p "$out/include"
# Only these header trees of the host are seen, never /usr/include itself (glibc's headers would
# replace emscripten's libc).
for dir in spdlog fmt; do ln -sfn "/usr/include/$dir" "$out/include/$dir"; done
gtest=/usr/src/googletest/googletest
# Debian's node does not look in /usr/share/nodejs by itself; emscripten's optimiser needs acorn.
export NODE_PATH=/usr/share/nodejs
flags="-std=c++20 -O2 -I$src/src -I$src/tests -isystem $out/include -isystem $gtest/include -I$gtest
  -DSPDLOG_HEADER_ONLY -DFMT_HEADER_ONLY -DGTEST_HAS_PTHREAD=0"
objects=""
for file in "$gtest/src/gtest-all.cc" "$gtest/src/gtest_main.cc" "$src"/src/orbit/*.cpp \
    "$src/src/engine/log.cpp" "$src/src/engine/assertion.cpp" "$src/src/planets/planet.cpp" "$src"/tests/orbit/*_test.cpp; do
  object="$out/$(basename "$file").o"
  # shellcheck disable=SC2086
  em++ $flags -c "$file" -o "$object"
  objects="$objects $object"
done
# shellcheck disable=SC2086
em++ -O2 $objects -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=node -o "$out/orbit_tests.js"
ls -l "$out/orbit_tests.wasm" "$out/orbit_tests.js"
# node 18 and later fetch the .wasm as a URL, which this emscripten's loader does not expect.
node --no-experimental-fetch "$out/orbit_tests.js" "$@"
