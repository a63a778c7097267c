#!/usr/bin/env bash
# Installs the build into a scratch root and checks what a desktop needs:
# the program, the launcher, the icon and a valid desktop entry. Then runs
# the launcher with a stand-in program to see that it prepares the data folder,
# and with the program itself to see that --help and --version make nothing.
# Usage: check-install.sh <build dir>
set -euo pipefail
build="$1"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

DESTDIR="$root/dest" cmake --install "$build" --prefix /usr >/dev/null
for f in usr/bin/brelvik usr/libexec/brelvik/brelvik usr/share/applications/brelvik.desktop \
         usr/share/icons/hicolor/32x32/apps/brelvik.png usr/share/icons/hicolor/scalable/apps/brelvik.svg; do
    [ -f "$root/dest/$f" ] || { echo "not installed: $f"; exit 1; }
done
# The modules the program loads on first use, in its private library folder.
arch=$(gcc -print-multiarch 2>/dev/null || true)
for m in brelvik-history.so brelvik-pagefetch.so; do
    [ -f "$root/dest/usr/lib/${arch:+$arch/}brelvik/$m" ] || { echo "module not installed: $m"; exit 1; }
done
[ -x "$root/dest/usr/bin/brelvik" ] || { echo "launcher not executable"; exit 1; }
grep -q '^program="$(cd "$(dirname "$0")" \&\& pwd)/../libexec/brelvik/brelvik"$' "$root/dest/usr/bin/brelvik" \
    || { echo "launcher runs the wrong program"; exit 1; }

if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$root/dest/usr/share/applications/brelvik.desktop"
else
    echo "desktop-file-validate not installed"; exit 1
fi

# The launcher with pwd in place of the program: it must start it in the
# data folder, put an empty log there once, and never touch an existing one.
sed 's|^exec .*|exec /bin/pwd|' "$root/dest/usr/bin/brelvik" > "$root/launcher"
chmod +x "$root/launcher"
where=$(HOME="$root/home" XDG_DATA_HOME= "$root/launcher")
[ "$where" = "$root/home/.local/share/brelvik" ] || { echo "started in $where"; exit 1; }
[ -f "$where/brelvik.csv" ] && [ ! -s "$where/brelvik.csv" ] || { echo "no empty log made"; exit 1; }
printf ',1,2011_10_15,07:05,170,60,20.761\r\n' > "$where/brelvik.csv"
where=$(HOME="$root/other" XDG_DATA_HOME="$root/home/.local/share" "$root/launcher")
[ "$where" = "$root/home/.local/share/brelvik" ] || { echo "XDG_DATA_HOME not followed: $where"; exit 1; }
[ "$(cat "$where/brelvik.csv")" = "$(printf ',1,2011_10_15,07:05,170,60,20.761\r')" ] || { echo "existing log changed"; exit 1; }

# The file to import goes on as an absolute path, named from where the
# command was started, since the program starts in the data folder.
sed 's|^exec .*|printf "%s\\n" "$@"; exit|' "$root/dest/usr/bin/brelvik" > "$root/arguments"
chmod +x "$root/arguments"
mkdir -p "$root/start/sub"
passed=$(cd "$root/start" && HOME="$root/home" XDG_DATA_HOME= "$root/arguments" \
    --import "sub/a b.csv" -import=x.csv --import=/abs/y.csv --import '' -- --import z.csv)
expected=$(printf '%s\n' --import "$root/start/sub/a b.csv" "-import=$root/start/x.csv" --import=/abs/y.csv \
    --import '' -- --import z.csv)
[ "$passed" = "$expected" ] || { printf 'the launcher passed on:\n%s\n' "$passed"; exit 1; }

# Answered on the terminal, in each spelling the program takes: the answer
# comes, and neither home nor XDG_DATA_HOME gets anything.
for option in --help -h -help --help=x --version -v -version --v; do
    home="$root/answer-home" xdg="$root/answer-data"
    mkdir "$home" "$xdg"
    answer=$(HOME="$home" XDG_DATA_HOME= "$root/dest/usr/bin/brelvik" "$option")
    answer+=$(HOME="$home" XDG_DATA_HOME="$xdg" "$root/dest/usr/bin/brelvik" "$option")
    case $answer in
        "Usage: brelvik"* | "brelvik "[0-9]*) ;;
        *) echo "brelvik $option answered: $answer"; exit 1 ;;
    esac
    made=$(find "$home" "$xdg" -mindepth 1)
    [ -z "$made" ] || { echo "brelvik $option made: $made"; exit 1; }
    rmdir "$home" "$xdg"
done
# The daily reminder reads the data folder's log and makes neither the folder
# nor the log: without them it says so and ends, with status 0 for the timer.
home="$root/remind-home"
mkdir "$home"
told=$(HOME="$home" XDG_DATA_HOME= DBUS_SESSION_BUS_ADDRESS= DISPLAY= "$root/dest/usr/bin/brelvik" --remind 2>&1) \
    || { echo "brelvik --remind without a data folder failed: $told"; exit 1; }
[ "$told" = "brelvik --remind: no reminder: $home/.local/share/brelvik: no such folder" ] || { echo "told: $told"; exit 1; }
mkdir -p "$home/.local/share/brelvik"
told=$(HOME="$home" XDG_DATA_HOME= DBUS_SESSION_BUS_ADDRESS= DISPLAY= "$root/dest/usr/bin/brelvik" --remind 2>&1) \
    || { echo "brelvik --remind without a log failed: $told"; exit 1; }
case $told in
    "brelvik --remind: no reminder: $home/.local/share/brelvik/brelvik.csv: "*) ;;
    *) echo "without a log, told: $told"; exit 1 ;;
esac
made=$(find "$home" -mindepth 1 -not -path "$home/.local" -not -path "$home/.local/share" \
       -not -path "$home/.local/share/brelvik")
[ -z "$made" ] || { echo "brelvik --remind made: $made"; exit 1; }
rm -rf "$home"
# Started by a relative path, the launcher still finds the program.
version=$(cd "$root/dest/usr/bin" && HOME="$root/answer-home" ./brelvik --version)
[ "${version%% *}" = brelvik ] || { echo "by a relative path: $version"; exit 1; }
[ ! -e "$root/answer-home" ] || { echo "by a relative path, --version made a folder"; exit 1; }
echo "install tree and launcher ok"
