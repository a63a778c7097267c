#!/usr/bin/env bash
# The manual pages as man shows them, with every troff warning an error: the
# English page in the POSIX locale, where the Japanese labels cannot be shown
# and each sentence must read without them, and in UTF-8, where each label
# is shown; the Japanese page in UTF-8.
# Usage: check-manual-pages.sh <source dir>
set -euo pipefail
pages="$1/res/package"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# render <locale> <page>: the page as text in $scratch/out; fails on a warning.
render() {
    env -u LANGUAGE LANG="$1" LC_ALL="$1" MANWIDTH=80 man --warnings=w -l "$2" > "$scratch/out" 2> "$scratch/err"
    if [ -s "$scratch/err" ]; then
        echo "man warns on $(basename "$2") in $1:"
        cat "$scratch/err"
        exit 1
    fi
    [ -s "$scratch/out" ] || { echo "$(basename "$2") in $1 shows nothing"; exit 1; }
}

render C "$pages/brelvik.1"
if LC_ALL=C grep -n '[^ -~]' "$scratch/out"; then
    echo "brelvik.1 in the POSIX locale: the lines above are not plain ASCII"; exit 1
fi
# What a label dropped from between quotes or brackets would leave.
if grep -nE '""|\(\)|\( |「」' "$scratch/out"; then
    echo "brelvik.1 in the POSIX locale: the lines above lost a label"; exit 1
fi

render C.UTF-8 "$pages/brelvik.1"
sed -n 's/^\.ds ja-[a-z]* //p' "$pages/brelvik.1" > "$scratch/labels"
[ -s "$scratch/labels" ] || { echo "brelvik.1 names no Japanese labels"; exit 1; }
while read -r label; do
    grep -qF "「$label」" "$scratch/out" || { echo "brelvik.1 in UTF-8 does not show 「$label」"; exit 1; }
done < "$scratch/labels"

render C.UTF-8 "$pages/brelvik.ja.1"
echo "manual pages ok"
