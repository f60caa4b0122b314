#!/usr/bin/env bash
# Makes the .deb from the build at hand (no second build) and fails on any lintian error or warning,
# or when its desktop entry or AppStream metadata does not validate.
set -euo pipefail
build=${1:?usage: package_test.sh BUILD_DIR}
out="$build/package-check"
rm -rf "$out"
mkdir -p "$out"
cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || {
    cat "$out/cpack.log"
    exit 1
}
deb=$(ls "$out"/vireow_*.deb)
echo "package: $deb"

status=0
# Errors and warnings fail (lintian exits 2 for them, 1 when it cannot check the package at all);
# info tags are printed for whoever reads the log.
lintian --display-info --tag-display-limit 0 --fail-on error,warning "$deb" || {
    echo "FAIL: lintian (exit $?)"
    status=1
}

root="$out/root"
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/vireow.desktop" || { echo "FAIL: desktop entry"; status=1; }
appstreamcli validate --no-net "$root/usr/share/metainfo/vireow.metainfo.xml" || { echo "FAIL: metainfo"; status=1; }
exit "$status"
