#!/usr/bin/env bash
# Builds the cartridge fuzzer with clang's libFuzzer, AddressSanitizer and UBSan, and
# runs it for SECONDS (default 60) on a corpus seeded with every cartridge the
# build assembles. A crash or hang leaves its input in build-fuzz/ and fails.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
./scripts/deps.sh
if ! command -v clang++ > /dev/null || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a > /dev/null 2>&1; then
    echo "Installing clang and its fuzzer runtime"
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get -o DPkg::Lock::Timeout=600 update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -q clang libclang-rt-14-dev
fi

echo "Building build-fuzz (clang, libFuzzer, AddressSanitizer + UBSan)"
cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPARVEX_SANITIZE=ON -DPARVEX_FUZZ=ON -DPARVEX_TESTS=ON > /dev/null
cmake --build build-fuzz -j"$(nproc)" --target parvex_fuzz fuzz_seeds > /dev/null

mkdir -p build-fuzz/corpus
echo "Fuzzing for ${seconds} s"
cd build-fuzz
# The emulator's console messages go to standard output; libFuzzer reports on standard error.
ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" ./fuzz/parvex_fuzz -max_total_time="$seconds" -timeout=20 \
    -rss_limit_mb=4096 -print_final_stats=1 corpus fuzz/seeds > /dev/null
