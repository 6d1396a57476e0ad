# The targets behind the two set-up commands, ./run and ./test (which
# install make itself first when it is missing).
BUILD  ?= build
ASAN   ?= build-asan
JOBS   ?= $(shell nproc)
BENCH  ?= build-bench
PREFIX ?= /usr/local

.PHONY: all deps configure build test test-plain test-sanitize test-fuzz-short run bench fuzz clean \
	install uninstall package

all: build

# The Debian packages that building and testing need, installed when
# missing (quick and quiet when they are there).
deps:
	bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j$(JOBS)

# A short run of every fuzz target, every test, then every test again
# built with AddressSanitizer and UndefinedBehaviorSanitizer.
test: test-fuzz-short test-plain test-sanitize

test-plain: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

test-sanitize: deps
	cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DORBLEX_SANITIZE=ON
	cmake --build $(ASAN) -j$(JOBS)
	cd $(ASAN) && ctest --output-on-failure -j$(JOBS)

# Opens the browser on the bundled sample nodelist. The configuration that
# names examples/SAMPLE.* is written beside the program (build/orblex.cfg),
# so build/orblex alone starts it again on the same list, with the index
# files beside it too. Only the program is built, not the tests.
run: configure
	cmake --build $(BUILD) -j$(JOBS) --target orblex
	printf '%% Written by make run: the sample nodelist of the checkout.\nNODELIST %s/examples/SAMPLE.*\n' "$(CURDIR)" > $(BUILD)/orblex.cfg
	touch -d '2026-04-10 12:00' examples/SAMPLE.100
	touch -d '2026-04-17 12:00' examples/SAMPLE.107
	env -u ORBLEX_HOME ./$(BUILD)/orblex

# The program, its manual page, README, licence, example configuration and
# bash completion under $(PREFIX) (and $(DESTDIR) before it, for staging);
# uninstall removes what the last install listed in install_manifest.txt.
# An install builds nothing (under sudo that would leave files of root's
# in the build folder): it copies what `make build` made, or says to build
# first. The list it writes is given back to the build folder's owner.
install:
	@test -x $(BUILD)/orblex -a -f $(BUILD)/man/orblex.1 || \
	  { echo "nothing built to install: run 'make build' as yourself first, then the install" >&2; exit 1; }
	cmake --install $(BUILD) --prefix $(PREFIX)
	@chown --reference=$(BUILD) $(BUILD)/install_manifest.txt 2>/dev/null || true

uninstall:
	@test -f $(BUILD)/install_manifest.txt || \
	  { echo "nothing to uninstall: no $(BUILD)/install_manifest.txt (make install writes it)" >&2; exit 1; }
	xargs -d '\n' rm -f -- < $(BUILD)/install_manifest.txt
	sed -n 's|/doc/orblex/[^/]*$$|/doc/orblex|p' $(BUILD)/install_manifest.txt | sort -u | \
	  xargs -r -d '\n' rmdir --ignore-fail-on-non-empty --
	rm -f $(BUILD)/install_manifest.txt

# A Debian package of the same files under /usr, built with CPack:
# $(BUILD)/orblex_<version>_<arch>.deb (sudo apt install ./$(BUILD)/orblex_*.deb
# installs it with the libraries it needs).
package: build
	cd $(BUILD) && cpack -G DEB

# A short run of every libFuzzer target, part of `make test`.
test-fuzz-short: deps
	FUZZ_SECONDS=5 FUZZ_BUILD=build-fuzz JOBS=$(JOBS) bash fuzz/run_fuzz.sh

# The libFuzzer targets (clang, ASan, UBSan), each for FUZZ_SECONDS on a
# corpus seeded from our fixtures, then the fault tests with their full
# budget against the build above.
FUZZ_SECONDS ?= 60
fuzz: build
	FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_BUILD=build-fuzz ORBLEX_BIN=$(CURDIR)/$(BUILD) JOBS=$(JOBS) bash fuzz/run_fuzz.sh

# Release build with the benchmarks; the whole-process table of the
# compiler against wc -l and cat (data generated once under
# $(BENCH)/data), the browser's terminal figures and the micro benchmarks.
bench: deps
	cmake -S . -B $(BENCH) -DCMAKE_BUILD_TYPE=Release -DORBLEX_BENCH=ON
	cmake --build $(BENCH) -j$(JOBS) --target orblex_bench
	bash bench/run_bench.sh $(BENCH)
	bash bench/query_figures.sh $(BENCH)
	bash bench/browser_figures.sh $(BENCH)
	bash bench/history_figures.sh $(BENCH)
	bash bench/lines_figures.sh $(BENCH)
	bash bench/micro.sh $(BENCH)
	bash bench/update_figures.sh $(BENCH)
	bash bench/search_figures.sh $(BENCH)
	bash bench/results.sh $(BENCH)

clean:
	rm -rf $(BUILD) $(ASAN) build-bench build-fuzz
