#!/usr/bin/env bash
# Builds the cartridge fuzzer with clang's libFuzzer, AddressSanitizer and UBSan, and
# runs it for SECONDS (default 60) on a corpus seeded with every cartridge the
# build assembles. A crash or hang leaves its input in build-fuzz/ and fails.
# Any clang with a libFuzzer runtime serves (CXX=clang++-N picks one); Debian's clang
# and its runtime package are installed only when none can build a fuzzer.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
./scripts/deps.sh tests

# Prints the first clang++ that links a fuzz target with the sanitizers this build uses.
find_fuzzing_clang() {
    local probe candidate
    probe="$(mktemp -d)"
    printf '%s\n' '#include <cstddef>' '#include <cstdint>' \
        'extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, std::size_t) { return 0; }' > "$probe/probe.cpp"
    for candidate in ${CXX:-} clang++ $(compgen -c clang++- | grep -E '^clang\+\+-[0-9]+$' | sort -t- -k2 -rn | uniq); do
        command -v "$candidate" > /dev/null || continue
        "$candidate" --version 2> /dev/null | grep -q clang || continue
        if "$candidate" -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" 2> /dev/null; then
            echo "$candidate"
            break
        fi
    done
    rm -rf "$probe"
}

install_packages() {
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get -o DPkg::Lock::Timeout=600 update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -q "$@"
}

cxx="$(find_fuzzing_clang)"
if [ -z "$cxx" ]; then
    command -v clang++ > /dev/null || { echo "Installing clang"; install_packages clang; }
    # The runtime ships with clang itself on older releases, in libclang-rt-N-dev on newer ones.
    major="$(clang++ -dumpversion | cut -d. -f1)"
    if apt-cache show "libclang-rt-$major-dev" > /dev/null 2>&1; then
        echo "Installing the libFuzzer runtime of clang $major"
        install_packages "libclang-rt-$major-dev"
    fi
    cxx="$(find_fuzzing_clang)"
fi
if [ -z "$cxx" ]; then
    echo "fuzz.sh: no clang++ here can link a libFuzzer target with AddressSanitizer and UBSan" >&2
    exit 1
fi
cc="${cxx/clang++/clang}"
command -v "$cc" > /dev/null || cc=clang
echo "Fuzzing with $(command -v "$cxx") ($("$cxx" -dumpversion), $("$cxx" -dumpmachine))"

SKIP_DEPS=1 QUIET=1 ./scripts/build.sh build-fuzz -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPARVEX_SANITIZE=ON -DPARVEX_FUZZ=ON -DPARVEX_TESTS=ON \
    -- parvex_fuzz fuzz_seeds

mkdir -p build-fuzz/corpus
echo "Fuzzing for ${seconds} s"
cd build-fuzz
# The emulator's console messages go to standard output; libFuzzer reports on standard error.
ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" ./fuzz/parvex_fuzz -max_total_time="$seconds" -timeout=20 \
    -rss_limit_mb=4096 -print_final_stats=1 corpus fuzz/seeds > /dev/null
