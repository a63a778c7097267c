# Shared by scripts/run and scripts/test: install what is missing, then build.
# Sourced, not run.

BRELVIK_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BRELVIK_BUILD="$BRELVIK_ROOT/build"

# Installs the Debian packages given that are not installed yet.
brelvik_need_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}"
    else
        echo "These packages are missing. Install them as root, or with sudo:" >&2
        echo "  apt-get install -y --no-install-recommends ${missing[*]}" >&2
        exit 1
    fi
}

BRELVIK_BUILD_PACKAGES=(g++ cmake ninja-build qt6-base-dev libcurl4-openssl-dev libzip-dev pkg-config libqcustomplot-dev fonts-ipaexfont-gothic qt6-translations-l10n python3)

# Configures once, then rebuilds only what changed.
brelvik_build() {
    if [ ! -f "$BRELVIK_BUILD/CMakeCache.txt" ]; then
        cmake -S "$BRELVIK_ROOT" -B "$BRELVIK_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
    fi
    cmake --build "$BRELVIK_BUILD" --parallel
}

# The second build: the whole suite with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and the fuzz targets that replay their corpus.
BRELVIK_SANITIZE_BUILD="$BRELVIK_ROOT/build-sanitize"
BRELVIK_SANITIZE_PACKAGES=(clang libclang-rt-14-dev)

brelvik_build_sanitized() {
    if [ ! -f "$BRELVIK_SANITIZE_BUILD/CMakeCache.txt" ]; then
        cmake -S "$BRELVIK_ROOT" -B "$BRELVIK_SANITIZE_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DCMAKE_CXX_COMPILER=clang++ -DBRELVIK_SANITIZE=ON
    fi
    cmake --build "$BRELVIK_SANITIZE_BUILD" --parallel
}
