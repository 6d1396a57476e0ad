#!/usr/bin/env bash
# The set-up commands as README gives them: each is a script that needs
# only a shell (it installs what is missing, make included, before it runs
# make), .ci/run runs README's test command as it stands, the package list
# has make and Python 3, `make install` builds and configures nothing (under
# sudo that leaves root's files in build/) and says to build first when
# nothing is built, `make run` builds the program alone, and README names
# the package install with its dependencies and bash-completion.
set -u
src="${ORBLEX_SRC:?}"
fail() { echo "FAIL: $*"; exit 1; }
work="$(mktemp -d "${TMPDIR:-/tmp}/e2e-setup.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# README's set-up block: its commands, the first word of each line.
block="$(awk '/^## Set-up on a fresh machine/ {s = 1} s && /^```/ {n++; next} s && n == 1 {print} n == 2 {exit}' "$src/README.md")"
commands="$(printf '%s\n' "$block" | sed -n 's/^\(\.\/[a-z]*\) .*/\1/p')"
[ "$(printf '%s\n' "$commands" | wc -l)" = 2 ] || fail "README's set-up block has not two commands: $block"
test_command="$(printf '%s\n' "$commands" | sed -n 2p)"
for c in $commands; do
    [ -x "$src/$c" ] || fail "README's command $c is not an executable script"
    # Nothing before the package install needs more than the shell.
    first="$(grep -v '^#\|^set \|^cd \|^$' "$src/$c" | head -1)"
    [ "$first" = "bash scripts/install-deps.sh" ] || fail "$c does not install what is missing first: $first"
    grep -q "^exec make " "$src/$c" || fail "$c does not go on to make"
done
[ "$(tail -1 "$src/.ci/run")" = "$test_command" ] || fail ".ci/run does not end with README's test command $test_command"

# The packages: on a machine without make and python3 both are named.
bin="$work/bin"
mkdir -p "$bin"
for tool in bash env cmake g++ pkg-config tmux pgrep groff dpkg-shlibdeps lintian clang++ locale grep id sudo; do
    path="$(command -v "$tool")" && ln -s "$path" "$bin/$tool"
done
missing="$(PATH="$bin" bash "$src/scripts/install-deps.sh" --list)" || fail "install-deps.sh --list failed"
printf '%s\n' "$missing" | grep -qx make || fail "install-deps.sh does not install make: $missing"
printf '%s\n' "$missing" | grep -qx python3 || fail "install-deps.sh does not install python3: $missing"

# make install with nothing built: a word to build first, and no build.
command -v make >/dev/null || fail "no make"
empty="$work/empty-build"
mkdir -p "$empty"
make -C "$src" --no-print-directory install BUILD="$empty" PREFIX="$work/prefix" > "$work/out" 2>&1 &&
    fail "make install with nothing built succeeded: $(cat "$work/out")"
grep -q "run 'make build' as yourself first" "$work/out" || fail "make install did not say to build first: $(cat "$work/out")"
[ -z "$(ls -A "$empty")" ] || fail "make install wrote into the build folder: $(ls -A "$empty")"
[ ! -e "$work/prefix" ] || fail "make install with nothing built installed something"
# And with a build, what it would run: no configure, no build.
make -C "$src" --no-print-directory -n install BUILD=build > "$work/plan" 2>&1
grep -q "cmake --install" "$work/plan" || fail "make install does not install: $(cat "$work/plan")"
! grep -q "cmake -S\|cmake --build\|install-deps" "$work/plan" || fail "make install builds or configures: $(cat "$work/plan")"
# make run builds the program's target alone.
make -C "$src" --no-print-directory -n run BUILD=build > "$work/plan" 2>&1
grep -q "cmake --build build .*--target orblex$" "$work/plan" || fail "make run does not build the program alone: $(cat "$work/plan")"
[ "$(grep -c "cmake --build" "$work/plan")" = 1 ] || fail "make run builds more than the program: $(cat "$work/plan")"

# README: the package with its dependencies, and the completion's package.
grep -q 'sudo apt install ./build/orblex_' "$src/README.md" || fail "README does not install the package with apt"
! grep -q 'dpkg -i' "$src/README.md" || fail "README still installs the package with dpkg -i"
grep -q 'bash-completion' "$src/README.md" || fail "README does not name bash-completion"
exit 0
