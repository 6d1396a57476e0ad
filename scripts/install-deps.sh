#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing ORBLEX
# need and that this machine lacks: make, the compiler and CMake, ncursesw,
# GoogleTest and Google Benchmark, tmux and a UTF-8 locale for the
# end-to-end tests, groff for the manual page's check, dpkg-dev and lintian
# for the Debian package, libarchive's and xxHash's headers, clang with its
# sanitizer and libFuzzer runtime for the fuzz targets, Python 3 for the
# tests' scripts, unar for the archives libarchive cannot read (and arc
# and arj, which the tests make such archives with). Quiet and quick
# when everything is there.
#
# With --list it only names the missing packages. As root it runs apt-get itself; otherwise through sudo (without asking
# for a password when sudo allows it, or asking on a terminal). When
# neither works it names the missing packages and the command to run, and
# exits 1.
set -euo pipefail

need=()
have_command() { command -v "$1" >/dev/null 2>&1; }
have_command cmake || need+=(cmake)
have_command g++ || need+=(g++)
have_command make || need+=(make)
have_command pkg-config || need+=(pkg-config)
have_command tmux || need+=(tmux)
have_command pgrep || need+=(procps)
# The tests' helpers and checks are Python scripts.
have_command python3 || need+=(python3)
# The installed manual page is checked with groff (groff-base on Debian).
have_command groff || need+=(groff-base)
# The Debian package is built (dpkg-shlibdeps) and checked (lintian).
have_command dpkg-shlibdeps || need+=(dpkg-dev)
have_command lintian || need+=(lintian)
have_command clang++ || need+=(clang)
# libFuzzer and the sanitizer runtimes of clang (libclang-rt-14-dev on
# Debian 12, through the version-independent libclang-rt-dev).
compgen -G "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" >/dev/null ||
  need+=(libclang-rt-dev)
[ -f /usr/include/ncursesw/curses.h ] || need+=(libncurses-dev)
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
[ -f /usr/include/benchmark/benchmark.h ] || need+=(libbenchmark-dev)
[ -f /usr/include/archive.h ] || need+=(libarchive-dev)   # NODEDIFF archives
[ -f /usr/include/xxhash.h ] || need+=(libxxhash-dev)     # the history's line hash
# ARC, ARJ and PKZIP 1.x's zip methods are read through unar's programs;
# the tests make ARC and ARJ archives with Debian's archivers.
have_command unar && have_command lsar || need+=(unar)
have_command arc || need+=(arc)
have_command arj || need+=(arj)
locale -a 2>/dev/null | grep -qi '^c\.utf-\?8$' || need+=(locales)

# --list: only name the missing packages, one a line, and install nothing.
if [ "${1:-}" = --list ]; then
  [ ${#need[@]} -eq 0 ] || printf '%s\n' "${need[@]}"
  exit 0
fi
[ ${#need[@]} -eq 0 ] && exit 0

command="apt-get update && apt-get install -y ${need[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif have_command sudo && sudo -n true 2>/dev/null; then
  as_root=(sudo -n)
elif have_command sudo && [ -t 0 ]; then
  as_root=(sudo)
else
  echo "ORBLEX needs these Debian packages, which are not installed: ${need[*]}" >&2
  echo "Install them as root, then run make again:" >&2
  echo "  $command" >&2
  exit 1
fi

echo "installing: ${need[*]}"
if ! "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq ||
   ! "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}"; then
  echo "Installing ${need[*]} failed. Install them as root, then run make again:" >&2
  echo "  $command" >&2
  exit 1
fi
