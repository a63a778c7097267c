#!/usr/bin/env bash
# scripts/run and scripts/test, started by a user other than root on a
# machine that has none of their packages, must both print the same one
# install line, starting with apt-get update, that serves them both, and say
# how to run it as root. Stand-ins for id and dpkg-query make that machine.
# Usage: check-install-line.sh <source dir>
set -euo pipefail
source_dir="$1"
fake=$(mktemp -d)
trap 'rm -rf "$fake"' EXIT
printf '#!/bin/sh\n[ "$1" = -u ] && echo 1000 || exec /usr/bin/id "$@"\n' > "$fake/id"
printf '#!/bin/sh\nexit 1\n' > "$fake/dpkg-query"
chmod +x "$fake/id" "$fake/dpkg-query"

lines=()
for script in run test; do
    status=0
    PATH="$fake:$PATH" bash "$source_dir/scripts/$script" > "$fake/out" 2>&1 || status=$?
    [ "$status" -eq 1 ] || { echo "scripts/$script ended with $status:"; cat "$fake/out"; exit 1; }
    line=$(sed -n 's/^  \(apt-get update && .*\)$/\1/p' "$fake/out")
    [ -n "$line" ] || { echo "scripts/$script printed no install line:"; cat "$fake/out"; exit 1; }
    for way in "su -c '$line'" "sudo sh -c '$line'"; do
        grep -qxF "  $way" "$fake/out" || { echo "scripts/$script does not show: $way"; cat "$fake/out"; exit 1; }
    done
    lines+=("$line")
done
[ "${lines[0]}" = "${lines[1]}" ] || { printf 'two install lines:\n%s\n%s\n' "${lines[0]}" "${lines[1]}"; exit 1; }

# Everything any of the scripts asks for is in it.
source "$source_dir/scripts/lib.sh"
for pkg in "${BRELVIK_TEST_PACKAGES[@]}" "${BRELVIK_PACKAGING_PACKAGES[@]}"; do
    case " ${lines[0]#*--no-install-recommends} " in
        *" $pkg "*) ;;
        *) echo "the install line lacks $pkg: ${lines[0]}"; exit 1 ;;
    esac
done
echo "one install line: ${lines[0]}"
