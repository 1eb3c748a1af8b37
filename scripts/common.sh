# Shared by the README's two commands: install what is missing, configure and build.
set -euo pipefail
TOP=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${TAV_BUILD_DIR:-$TOP/build}
bash "$TOP/scripts/deps.sh"
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
# Paths below the checkout are hashed relative to it, so that another checkout reuses the cache.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$TOP}
# With debug information the working folder is hashed too; the relative paths above make it
# irrelevant, so leave it out or every checkout misses.
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
# Depend mode: a miss costs one compile, not a preprocessing run and then a compile.
export CCACHE_DEPEND=${CCACHE_DEPEND:-1}
# One build of the tree and of the fuzzers takes about 5 GB of cache, ccache's default size: room
# for both and a second checkout, so that a rebuild does not evict what it is about to need.
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-12G}
# Builds and the test runner use every core unless told otherwise (TAV_JOBS).
JOBS=${TAV_JOBS:-$(nproc)}
# Optimised and without debug information: on a small machine with an empty cache, debug
# information is about a quarter of the compile time and most of the link time, and nobody debugs
# the build these commands make (a developer's own build folder keeps the default, with it).
# Both commands configure the one build folder alike, the test targets included, so that whichever
# runs second builds only what the first left out and never reconfigures it another way.
configure() {
  cmake -S "$TOP" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAV_PCH=ON \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" \
    -DTAV_BUILD_TESTS=ON "$@" >/dev/null
}
# The targets named, or everything.
build() {
  cmake --build "$BUILD" -j "$JOBS" ${1:+--target "$@"}
}
configure_and_build() {
  configure "$@"
  build
}
