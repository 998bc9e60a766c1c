#!/usr/bin/env bash
# The developer's entry point.
#   ./dev.sh run     install dependencies, build, install the desktop entry, start Vorlotap
#   ./dev.sh test    install dependencies, build, run every test
#   ./dev.sh bench   build and run the benchmarks
#   ./dev.sh build   build only
set -euo pipefail
cd "$(dirname "$0")"
build_dir=${VORLOTAP_BUILD_DIR:-build}
jobs=$(nproc 2>/dev/null || echo 2)

configure_and_build() {
    scripts/install-deps.sh
    local launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    cmake -S . -B "$build_dir" -G Ninja "${launcher[@]}" >/dev/null
    cmake --build "$build_dir" -j "$jobs"
}

case "${1:-}" in
    build)
        configure_and_build
        ;;
    test)
        configure_and_build
        ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" --timeout 300
        ;;
    run)
        configure_and_build
        scripts/install-desktop-entry.sh "$PWD/$build_dir/vorlotap"
        exec "$build_dir/vorlotap"
        ;;
    bench)
        configure_and_build
        for b in "$build_dir"/benchmarks/bench_*; do
            [[ -x "$b" ]] && "$b"
        done
        ;;
    *)
        echo "usage: $0 run|test|bench|build" >&2
        exit 2
        ;;
esac
