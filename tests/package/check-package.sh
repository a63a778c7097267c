#!/usr/bin/env bash
# Makes the Debian package from the already built tree into a scratch folder
# and checks it as Debian would: its files, its library dependencies,
# lintian (no errors, no warnings) and the AppStream metadata.
# Usage: check-package.sh <build dir>
set -euo pipefail
build="$1"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

cpack -G DEB -B "$out" --config "$build/CPackConfig.cmake" >"$out/cpack.log" 2>&1 \
    || { cat "$out/cpack.log"; echo "cpack failed"; exit 1; }
deb=$(echo "$out"/brelvik_*.deb)
[ -f "$deb" ] || { echo "no package made"; exit 1; }

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./||' > "$out/files"
for f in usr/bin/brelvik usr/libexec/brelvik/brelvik usr/share/applications/brelvik.desktop \
         usr/share/icons/hicolor/32x32/apps/brelvik.png usr/share/icons/hicolor/scalable/apps/brelvik.svg \
         usr/share/doc/brelvik/copyright usr/share/doc/brelvik/changelog.gz \
         usr/share/man/man1/brelvik.1.gz usr/share/man/ja/man1/brelvik.1.gz; do
    grep -qx "$f" "$out/files" || { echo "not in the package: $f"; cat "$out/files"; exit 1; }
done
# The modules beside the program's own libraries, where ldconfig never looks.
for m in brelvik-history.so brelvik-pagefetch.so; do
    grep -qx "usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/brelvik/$m" "$out/files" \
        || { echo "module not in the package: $m"; cat "$out/files"; exit 1; }
done
metainfo=$(grep -x 'usr/share/metainfo/.*\.metainfo\.xml' "$out/files") \
    || { echo "no AppStream metainfo in the package"; exit 1; }

# The libraries the program and its modules link come from dpkg-shlibdeps,
# not from a list: Qt Print Support, QCustomPlot and libcurl from the modules.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6 libqt6core6 libqt6widgets6 libqt6printsupport6 libqcustomplot2.1-qt6 libcurl4; do
    tr ',' '\n' <<<"$depends" | awk '{print $1}' | grep -qxF "$lib" || { echo "Depends lacks $lib: $depends"; exit 1; }
done

# lintian leaves its ELF cache (mldbm-elf-*) in its temporary folder: the
# scratch folder's, removed with it, not the system's.
mkdir "$out/tmp"
status=0
report=$(TMPDIR="$out/tmp" lintian --fail-on error,warning "$deb" 2>&1) || status=$?
grep -v '^running with root privileges' <<<"$report" || true
[ "$status" -eq 0 ] || { echo "lintian reports errors or warnings"; exit 1; }

mkdir "$out/root"
dpkg-deb -x "$deb" "$out/root"
appstreamcli validate --no-net "$out/root/$metainfo"
echo "package ok: $(wc -l < "$out/files") entries, Depends: $depends"
