#!/usr/bin/env bash
# The developer's entry point.
#   ./dev.sh run     install dependencies, build, install the desktop entry, start Vorlotap
#   ./dev.sh test    install dependencies, build, run every test
#   ./dev.sh bench   build and run the benchmarks
#   ./dev.sh sanitize  build with AddressSanitizer and UndefinedBehaviorSanitizer, run unit and UI tests
#   ./dev.sh build   build only
set -euo pipefail
cd "$(dirname "$0")"
build_dir=${VORLOTAP_BUILD_DIR:-build}
jobs=$(nproc 2>/dev/null || echo 2)

configure_and_build() {
    scripts/install-deps.sh
    local launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    cmake -S . -B "$build_dir" -G Ninja "${launcher[@]}" "$@" >/dev/null
    cmake --build "$build_dir" -j "$jobs"
}

# Every finding fails the run: undefined behaviour aborts instead of printing and going on, and a
# leak fails unless it lies wholly inside the libraries named in the suppression file.
sanitize() {
    build_dir=${VORLOTAP_SANITIZE_BUILD_DIR:-build-sanitize}
    local flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
    configure_and_build -DCMAKE_BUILD_TYPE=Debug -DVORLOTAP_BENCHMARKS=OFF \
        -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
        -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined"
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1 \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        LSAN_OPTIONS=suppressions=$PWD/scripts/sanitizer-leaks.supp:print_suppressions=0 \
        ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" --timeout 600 -L '^(unit|ui)$'
}

case "${1:-}" in
    build)
        configure_and_build
        ;;
    test)
        configure_and_build
        # A test that fails runs once more before it counts: the end-to-end tests' X servers,
        # window managers and apps share the machine with every other test. A fault fails twice.
        ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" --timeout 300 \
            --repeat until-pass:2
        ;;
    run)
        configure_and_build
        scripts/install-desktop-entry.sh "$PWD/$build_dir/vorlotap"
        exec "$build_dir/vorlotap"
        ;;
    sanitize)
        sanitize
        ;;
    bench)
        configure_and_build
        for b in "$build_dir"/benchmarks/bench_*; do
            [[ -x "$b" ]] && "$b"
        done
        ;;
    *)
        echo "usage: $0 run|test|bench|build|sanitize" >&2
        exit 2
        ;;
esac
