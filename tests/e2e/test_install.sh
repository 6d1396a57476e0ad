#!/usr/bin/env bash
# An installed copy, as a user who ran `cmake --install` meets it: the files
# under the prefix; --version with the project's version; under a HOME of
# its own with no configuration, --where names the XDG places and a start
# names every place looked at; --init writes the example configuration
# there (and never over it), --compile then indexes the sample lists into
# the XDG cache and the browser opens on them; the manual page renders
# without a warning; the bash completion loads and completes the options.
set -u
source "${ORBLEX_SRC:?}/tests/e2e/lib.sh"

[ -x "$ORBLEX_BIN/orblex" ] || e2e_skip "no orblex binary in $ORBLEX_BIN"
command -v cmake >/dev/null || e2e_skip "cmake is not installed"
# The terminal is for the last step; its folder holds everything else.
e2e_start install 80 25

# The install: one component, so the manifest of a real install
# (install_manifest.txt, which make uninstall reads) is not written over.
prefix="$E2E_DIR/prefix"
cmake --install "$ORBLEX_BIN" --prefix "$prefix" --component orblex > "$E2E_DIR/install.log" 2>&1 ||
    e2e_fail "cmake --install: $(cat "$E2E_DIR/install.log")"
bin="$prefix/bin/orblex"
page="$prefix/share/man/man1/orblex.1"
completion="$prefix/share/bash-completion/completions/orblex"
for f in "$bin" "$page" "$completion" "$prefix/share/doc/orblex/README.md" \
         "$prefix/share/doc/orblex/LICENSE" "$prefix/share/doc/orblex/orblex.cfg"; do
    [ -f "$f" ] || e2e_fail "not installed: ${f#"$prefix"/}"
done
[ -x "$bin" ] || e2e_fail "the installed program is not executable"

# The version is written once, in CMakeLists.txt.
version="$(sed -n 's/^project(orblex VERSION \([0-9.]*\).*/\1/p' "$ORBLEX_SRC/CMakeLists.txt")"
[ -n "$version" ] || e2e_fail "no version in CMakeLists.txt"
[ "$("$bin" --version)" = "orblex $version" ] || e2e_fail "--version: $("$bin" --version)"
grep -q "^\.TH ORBLEX 1 .*\"orblex $version\"" "$page" || e2e_fail "the manual page does not carry version $version"

# A user of its own: no configuration anywhere, no XDG variables.
user="$E2E_DIR/user"
mkdir -p "$user"
chmod 755 "$user"
as_user() { env -u ORBLEX_HOME -u XDG_CONFIG_HOME -u XDG_CACHE_HOME HOME="$user" "$@"; }
work="$E2E_DIR/work"
mkdir -p "$work"
cd "$work" || e2e_fail "no working directory"

as_user "$bin" --where > "$E2E_DIR/out" 2> "$E2E_DIR/err"
status=$?
[ "$status" = 0 ] || e2e_fail "--where: exit code $status"
printf '%s\n%s\n' "$user/.config/orblex/orblex.cfg" "$user/.cache/orblex" | cmp -s - "$E2E_DIR/out" ||
    e2e_fail "--where printed: $(cat "$E2E_DIR/out")"
[ ! -s "$E2E_DIR/err" ] || e2e_fail "--where wrote to stderr: $(cat "$E2E_DIR/err")"

as_user "$bin" --compile > "$E2E_DIR/out" 2> "$E2E_DIR/err" </dev/null
status=$?
[ "$status" = 1 ] || e2e_fail "--compile without a configuration: exit code $status"
want="No configuration: looked for $prefix/bin/orblex.cfg and $user/.config/orblex/orblex.cfg. Run 'orblex --init' to write one."
[ "$(cat "$E2E_DIR/err")" = "$want" ] || e2e_fail "no configuration, stderr: $(cat "$E2E_DIR/err")"
[ ! -e "$user/.config" ] && [ ! -e "$user/.cache" ] || e2e_fail "a start without a configuration made folders"

# The sample lists where the example configuration looks for nodelists.
mkdir -p "$user/nodelist"
cp "$ORBLEX_SRC/examples/SAMPLE.100" "$user/nodelist/NODELIST.100"
cp "$ORBLEX_SRC/examples/SAMPLE.107" "$user/nodelist/NODELIST.107"
touch -d '2026-04-10 12:00' "$user/nodelist/NODELIST.100"
touch -d '2026-04-17 12:00' "$user/nodelist/NODELIST.107"

as_user "$bin" --init > "$E2E_DIR/out" 2> "$E2E_DIR/err"
status=$?
[ "$status" = 0 ] || e2e_fail "--init: exit code $status: $(cat "$E2E_DIR/err")"
cfg="$user/.config/orblex/orblex.cfg"
grep -qF "Wrote a configuration to $cfg" "$E2E_DIR/out" || e2e_fail "--init did not say where: $(cat "$E2E_DIR/out")"
cmp -s "$cfg" "$prefix/share/doc/orblex/orblex.cfg" || e2e_fail "--init did not write the example configuration"
[ "$(stat -c %a "$user/.config/orblex")" = 700 ] || e2e_fail "configuration folder mode $(stat -c %a "$user/.config/orblex")"
echo "% mine" >> "$cfg"
cp "$cfg" "$E2E_DIR/cfg.before"
as_user "$bin" --init > "$E2E_DIR/out" 2> "$E2E_DIR/err"
status=$?
[ "$status" = 1 ] || e2e_fail "a second --init: exit code $status"
grep -qF "a configuration exists already at $cfg" "$E2E_DIR/err" || e2e_fail "second --init: $(cat "$E2E_DIR/err")"
cmp -s "$cfg" "$E2E_DIR/cfg.before" || e2e_fail "a second --init changed the configuration"

as_user "$bin" --compile > "$E2E_DIR/out" 2> "$E2E_DIR/err" </dev/null
status=$?
[ "$status" = 0 ] || e2e_fail "--compile: exit code $status: $(cat "$E2E_DIR/err")"
grep -qF "Compiling: $user/nodelist/NODELIST.107" "$E2E_DIR/out" || e2e_fail "--compile did not take ~/ and the newest issue: $(cat "$E2E_DIR/out")"
cache="$user/.cache/orblex"
[ -s "$cache/orblex.idx" ] && [ -s "$cache/orblex.inc" ] || e2e_fail "no index in the XDG cache"
[ "$(stat -c %a "$cache")" = 700 ] || e2e_fail "cache folder mode $(stat -c %a "$cache")"
[ "$(stat -c %a "$user/.cache")" = 700 ] || e2e_fail ".cache made with mode $(stat -c %a "$user/.cache")"
[ -z "$(ls -A "$work")" ] || e2e_fail "files in the working directory: $(ls -A "$work")"
[ "$(ls "$prefix/bin")" = orblex ] || e2e_fail "files beside the installed program: $(ls "$prefix/bin")"

# XDG variables move both places.
as_user env XDG_CONFIG_HOME="$E2E_DIR/xc" XDG_CACHE_HOME="$E2E_DIR/xk" "$bin" --where > "$E2E_DIR/out"
printf '%s\n%s\n' "$E2E_DIR/xc/orblex/orblex.cfg" "$E2E_DIR/xk/orblex" | cmp -s - "$E2E_DIR/out" ||
    e2e_fail "--where with XDG variables: $(cat "$E2E_DIR/out")"

# The manual page: groff's warnings all on, mandoc's lint where it is
# installed, and man itself at a fixed width.
groff -ww -z -man "$page" > "$E2E_DIR/groff" 2>&1 || e2e_fail "groff failed: $(cat "$E2E_DIR/groff")"
[ ! -s "$E2E_DIR/groff" ] || e2e_fail "groff warns: $(cat "$E2E_DIR/groff")"
if command -v mandoc >/dev/null; then
    mandoc -Tlint -Wwarning "$page" > "$E2E_DIR/mandoc" 2>&1 || e2e_fail "mandoc -Tlint: $(cat "$E2E_DIR/mandoc")"
else
    echo "note: mandoc is not installed; its lint was not run"
fi
if command -v man >/dev/null; then
    MANWIDTH=80 MANPAGER=cat PAGER=cat man -l "$page" > "$E2E_DIR/man" 2> "$E2E_DIR/manerr" ||
        e2e_fail "man -l failed: $(cat "$E2E_DIR/manerr")"
else
    groff -man -Tutf8 -rLL=80n "$page" > "$E2E_DIR/man" 2> "$E2E_DIR/manerr" || e2e_fail "groff -Tutf8 failed"
fi
[ ! -s "$E2E_DIR/manerr" ] || e2e_fail "the manual page warns: $(cat "$E2E_DIR/manerr")"
for section in NAME SYNOPSIS OPTIONS "EXIT STATUS" CONFIGURATION FILES ENVIRONMENT EXAMPLES; do
    grep -q "^$section" "$E2E_DIR/man" || e2e_fail "the manual page has no $section section"
done
awk 'length > 80 { bad = 1 } END { exit bad }' "$E2E_DIR/man" || e2e_fail "the manual page runs past 80 columns"
# Every option of --help, in the manual page and in the completion.
options="$("$bin" --help | grep -oE -- '--[a-z]+' | sort -u)"
[ -n "$options" ] || e2e_fail "--help names no options"
for option in $options; do
    grep -qF -- "$option" "$E2E_DIR/man" || e2e_fail "the manual page does not describe $option"
    grep -qF -- "$option" "$completion" || e2e_fail "the completion does not offer $option"
done

# The completion sources in bash and completes an option.
got="$(bash --norc --noprofile -c '
    source "$1" || exit 1
    COMP_WORDS=(orblex --wh); COMP_CWORD=1; _orblex; echo "${COMPREPLY[*]}"
    COMP_WORDS=(orblex --); COMP_CWORD=1; _orblex; echo "${#COMPREPLY[@]}"
    complete -p orblex' _ "$completion" 2>&1)" || e2e_fail "the completion does not load: $got"
[ "$(sed -n 1p <<< "$got")" = "--where" ] || e2e_fail "--wh completes to: $(sed -n 1p <<< "$got")"
[ "$(sed -n 2p <<< "$got")" -ge "$(wc -w <<< "$options")" ] || e2e_fail "-- offers $(sed -n 2p <<< "$got") options"
grep -q "_orblex" <<< "$got" || e2e_fail "the completion is not registered for orblex"

# The installed program in a terminal: its index is current, so the
# browser opens at once on the sample list.
e2e_run "cd '$work' && env -u ORBLEX_HOME -u XDG_CONFIG_HOME -u XDG_CACHE_HOME HOME='$user' '$bin'"
e2e_wait_for "Morvane nodelist lookup" 20 || e2e_fail "the installed program did not open the browser"
e2e_check '! e2e_capture | grep -qF "Compiling nodelists"' "the installed program compiled a current index"
e2e_keys Escape
status="$(e2e_exit_status 10)" || e2e_fail "the installed program did not end"
[ "$status" = 0 ] || e2e_fail "the installed program: exit code $status"
echo "PASS"
