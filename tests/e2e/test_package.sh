#!/usr/bin/env bash
# The Debian package that make package builds: CPack makes it in a folder
# of the test's own; it holds the program, the compressed manual page and
# changelog, the copyright file, the docs and the completion under /usr,
# its dependencies come from dpkg-shlibdeps, the program unpacked from it
# runs, and lintian finds no error in it. Skipped (77) without dpkg-deb;
# without lintian everything else is checked and the test then reports a
# skip, since the package was not fully checked.
set -u
source "${ORBLEX_SRC:?}/tests/e2e/lib.sh"

[ -x "$ORBLEX_BIN/orblex" ] || e2e_skip "no orblex binary in $ORBLEX_BIN"
command -v cpack >/dev/null || e2e_skip "cpack is not installed"
command -v dpkg-deb >/dev/null || e2e_skip "dpkg-deb is not installed"
command -v dpkg-shlibdeps >/dev/null || e2e_skip "dpkg-shlibdeps is not installed"
E2E_DIR="$(mktemp -d "${TMPDIR:-/tmp}/e2e-package.XXXXXX")"
trap e2e_cleanup EXIT

out="$E2E_DIR/out"
(cd "$E2E_DIR" && cpack -G DEB --config "$ORBLEX_BIN/CPackConfig.cmake" -B "$E2E_DIR/pkg") > "$out" 2>&1 ||
    e2e_fail "cpack: $(cat "$out")"
debs=("$E2E_DIR"/pkg/orblex_*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || e2e_fail "no single package: $(ls "$E2E_DIR/pkg")"
deb="${debs[0]}"
version="$(sed -n 's/^project(orblex VERSION \([0-9.]*\).*/\1/p' "$ORBLEX_SRC/CMakeLists.txt")"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || e2e_fail "package version $(dpkg-deb -f "$deb" Version)"
[ "$(dpkg-deb -f "$deb" Package)" = orblex ] || e2e_fail "package name"
dpkg-deb -f "$deb" Depends | grep -q "libncursesw6" || e2e_fail "Depends lacks ncursesw: $(dpkg-deb -f "$deb" Depends)"
dpkg-deb -f "$deb" Depends | grep -q "libarchive13" || e2e_fail "Depends lacks libarchive (loaded by --apply): $(dpkg-deb -f "$deb" Depends)"
[ -n "$(dpkg-deb -f "$deb" Section)" ] && [ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || e2e_fail "no section or maintainer"

dpkg-deb -c "$deb" | awk '{print $1, $2, $NF}' > "$E2E_DIR/contents"
for f in ./usr/bin/orblex ./usr/share/man/man1/orblex.1.gz ./usr/share/doc/orblex/copyright \
         ./usr/share/doc/orblex/changelog.gz ./usr/share/doc/orblex/README.md \
         ./usr/share/doc/orblex/orblex.cfg ./usr/share/bash-completion/completions/orblex; do
    grep -q " $f\$" "$E2E_DIR/contents" || e2e_fail "the package lacks $f"
done
! grep -v " root/root " "$E2E_DIR/contents" | grep -q . || e2e_fail "files not owned by root: $(grep -v root/root "$E2E_DIR/contents")"

# Unpacked, the program runs and the page reads.
dpkg-deb -x "$deb" "$E2E_DIR/root"
[ "$("$E2E_DIR/root/usr/bin/orblex" --version)" = "orblex $version" ] || e2e_fail "the packaged program does not run"
zcat "$E2E_DIR/root/usr/share/man/man1/orblex.1.gz" | groff -ww -z -man > "$E2E_DIR/groff" 2>&1
[ ! -s "$E2E_DIR/groff" ] || e2e_fail "the packaged page warns: $(cat "$E2E_DIR/groff")"
zcat "$E2E_DIR/root/usr/share/doc/orblex/changelog.gz" | head -n 1 | grep -q "^orblex ($version) " ||
    e2e_fail "changelog: $(zcat "$E2E_DIR/root/usr/share/doc/orblex/changelog.gz" | head -n 1)"
grep -q "^License: Expat" "$E2E_DIR/root/usr/share/doc/orblex/copyright" || e2e_fail "copyright names no licence"

command -v lintian >/dev/null || e2e_skip "lintian is not installed; everything else of the package checked out"
lintian --allow-root "$deb" > "$E2E_DIR/lintian" 2>&1
grep "^[EW]: " "$E2E_DIR/lintian"
! grep -q "^E: " "$E2E_DIR/lintian" || e2e_fail "lintian finds errors"
echo "PASS"
