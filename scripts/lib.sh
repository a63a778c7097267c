# Shared by scripts/run, scripts/test and scripts/package: install what is
# missing, then build.
# Sourced, not run.

BRELVIK_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BRELVIK_BUILD="$BRELVIK_ROOT/build"

# The Debian packages of each script. Whoever has to install them by hand
# gets one line for all of them, so that following scripts/run with
# scripts/test (or scripts/package) needs no second trip to root.
BRELVIK_BUILD_PACKAGES=(g++ cmake ninja-build qt6-base-dev libcurl4-openssl-dev libzip-dev pkg-config libqcustomplot-dev fonts-ipaexfont-gothic qt6-translations-l10n python3)
BRELVIK_SANITIZE_PACKAGES=(clang libclang-rt-14-dev)
BRELVIK_PACKAGING_PACKAGES=(file dpkg-dev lintian)
BRELVIK_TEST_PACKAGES=("${BRELVIK_BUILD_PACKAGES[@]}" "${BRELVIK_SANITIZE_PACKAGES[@]}" "${BRELVIK_PACKAGING_PACKAGES[@]}"
                       locales desktop-file-utils xvfb xauth xdotool faketime appstream man-db
                       dbus-bin dbus-daemon)

# The packages given that are not installed, one a line.
brelvik_missing_packages() {
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            echo "$pkg"
        fi
    done
}

# Installs the Debian packages given that are not installed yet. As root it
# installs them; anyone else is shown the one line that installs what any of
# the scripts still lacks, and how to run it as root.
brelvik_need_packages() {
    local missing
    mapfile -t missing < <(brelvik_missing_packages "$@")
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}"
        return
    fi
    mapfile -t missing < <(brelvik_missing_packages "$@" "${BRELVIK_TEST_PACKAGES[@]}" | awk '!seen[$0]++')
    local line="apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
    cat >&2 <<EOF
Debian packages are missing. This line, run as root, installs them for
scripts/run, scripts/test and scripts/package alike:

  $line

From your own account, run it with su (asks for root's password):

  su -c '$line'

or, where sudo is set up, with sudo:

  sudo sh -c '$line'
EOF
    exit 1
}

# Configures once, with the options given.
brelvik_configure() {
    if [ ! -f "$BRELVIK_BUILD/CMakeCache.txt" ]; then
        cmake -S "$BRELVIK_ROOT" -B "$BRELVIK_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
    fi
}

# Configures once, then rebuilds only what changed.
brelvik_build() {
    brelvik_configure "$@"
    cmake --build "$BRELVIK_BUILD" --parallel
}

# The second build: the whole suite with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and the fuzz targets that replay their corpus.
BRELVIK_SANITIZE_BUILD="$BRELVIK_ROOT/build-sanitize"

brelvik_build_sanitized() {
    if [ ! -f "$BRELVIK_SANITIZE_BUILD/CMakeCache.txt" ]; then
        cmake -S "$BRELVIK_ROOT" -B "$BRELVIK_SANITIZE_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DCMAKE_CXX_COMPILER=clang++ -DBRELVIK_SANITIZE=ON
    fi
    cmake --build "$BRELVIK_SANITIZE_BUILD" --parallel
}
