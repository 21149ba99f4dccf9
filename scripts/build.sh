#!/usr/bin/env bash
# Configures and builds the project's builds in build/:
#   native  the Linux build (core, simulated machine, tests, sentrel-db)
#   asan    the native build with AddressSanitizer and UndefinedBehaviorSanitizer
#   win64   the Windows x86_64 build (mingw-w64), tested under Wine
#   win32   the Windows i686 build, compiled only
#   bench   the native Release build with the benchmarks
# Usage: scripts/build.sh [native] [asan] [win64] [win32] [bench]   (default: native win64)
# A build may name the targets to make, after a colon, so a job builds only what it runs:
#   scripts/build.sh native:sentrel-db,sample_database win64:sentrel,sentrel-cli
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
builds=("$@")
[ ${#builds[@]} -gt 0 ] || builds=(native win64)

configure_and_build() {
  local name=$1; shift
  local folder="$here/build/$name"
  cmake -S "$here" -B "$folder" -G Ninja "$@" >/dev/null
  if [ -z "$only" ]; then
    cmake --build "$folder" -j "$jobs"
    return
  fi
  local targets=()
  IFS=, read -r -a targets <<<"$only"
  cmake --build "$folder" -j "$jobs" --target "${targets[@]}"
}

for request in "${builds[@]}"; do
  build=${request%%:*}
  only=""
  [ "$build" != "$request" ] && only=${request#*:}
  echo "== build $request"
  case "$build" in
    native) configure_and_build native -DCMAKE_BUILD_TYPE=RelWithDebInfo ;;
    asan) configure_and_build asan -DCMAKE_BUILD_TYPE=Debug -DSENTREL_SANITIZE=ON ;;
    bench) configure_and_build bench -DCMAKE_BUILD_TYPE=Release -DSENTREL_BENCH=ON ;;
    win64|win32)
      bz2=$("$here/scripts/fetch-bzip2.sh")
      sodium=$("$here/scripts/fetch-sodium.sh")
      arch=x86_64; [ "$build" = win32 ] && arch=i686
      configure_and_build "$build" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$here/cmake/toolchain-mingw-$arch.cmake" -DSENTREL_BZIP2_SOURCE="$bz2" -DSENTREL_SODIUM_SOURCE="$sodium" ;;
    *) echo "build.sh: unknown build '$build'" >&2; exit 2 ;;
  esac
done
