# Drives the CMake presets and the set-up script; all build logic lives in
# CMakeLists.txt and CMakePresets.json.
SHELL := /bin/bash
PRESET ?= default
WERROR ?= OFF
FUZZ_SECONDS ?= 60
JOBS := $(shell nproc)
BUILD_DIR := build/$(PRESET)
# Builds dated by the last commit, not by the clock, come out byte for byte
# the same (archives, resources, executables' headers).
SOURCE_DATE_EPOCH ?= $(shell git log -1 --format=%ct 2>/dev/null)
ifneq ($(SOURCE_DATE_EPOCH),)
export SOURCE_DATE_EPOCH
endif

.PHONY: all setup configure build run test arithmetic-builds sanitizers fuzz bench screenshots session-check package windows test-windows reproducible-check format format-check clean web serve-web web-test web-screenshots mini-gmp-check

all: build

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake --preset $(PRESET) -DTALLYVANE_WERROR=$(WERROR) >/dev/null

build: configure
	@cmake --build --preset $(PRESET)

run: build
	@$(BUILD_DIR)/app/tallyvane

# Everything: each fuzzer for 30 seconds, the suite under the sanitizers, and
# the suite itself last, so that its summary closes the output.
test: build
	@$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=30
	@$(MAKE) --no-print-directory sanitizers
	@$(MAKE) --no-print-directory arithmetic-builds
	@$(MAKE) --no-print-directory web-test
	@bash scripts/setup.sh accessibility
	@ctest --preset $(PRESET) -j $(JOBS)

# The calculator tests where the arithmetic differs: fused multiply-adds
# wherever the compiler likes (on a processor with x86-64-v3), and a 32-bit
# build with x87 arithmetic (where the i386 libraries are installed).
V3_FLAGS := avx2 bmi1 bmi2 f16c fma movbe
arithmetic-builds: setup
	@set -e; if [ "$$(grep -m1 -ow -E '$(subst $() ,|,$(V3_FLAGS))' /proc/cpuinfo | sort -u | wc -l)" = 6 ]; then \
		cmake --preset contracted -DTALLYVANE_WERROR=$(WERROR) >/dev/null; \
		cmake --build --preset contracted; \
		ctest --preset contracted -j $(JOBS); \
	else echo "contracted build skipped: this processor lacks x86-64-v3"; fi
	@set -e; if [ -e /usr/lib/i386-linux-gnu/pkgconfig/mpfr.pc ]; then \
		cmake --preset i386 -DTALLYVANE_WERROR=$(WERROR) >/dev/null; \
		cmake --build --preset i386; \
		ctest --preset i386 -j $(JOBS); \
	else echo "i386 build skipped: no i386 MPFR"; fi

# The web edition: MPFR on mini-gmp for WebAssembly (built once into the
# dependencies' cache, scripts/deps.sh), then the calculator and the static
# site in build/web, whose icons the native build's rendericon draws.
web:
	@bash scripts/setup.sh web
	@cmake --preset $(PRESET) -DTALLYVANE_WERROR=$(WERROR) >/dev/null
	@cmake --build --preset $(PRESET) --target rendericon
	@JOBS=$(JOBS) bash scripts/deps.sh wasm build/wasm-deps.cmake
	@cmake --preset wasm -DTALLYVANE_WERROR=$(WERROR) \
		-DTALLYVANE_RENDERICON=$(CURDIR)/$(BUILD_DIR)/generators/rendericon >/dev/null
	@cmake --build --preset wasm

# MPFR on mini-gmp, as the web edition links it, natively: MPFR's own tests
# with 64-bit and 32-bit limbs, and the power code's MPFR calls against the
# full GMP. Not part of test: it builds MPFR twice and runs its tests.
mini-gmp-check:
	@bash scripts/setup.sh sources
	@JOBS=$(JOBS) bash tests/minigmp/check.sh

# Serves build/web on 127.0.0.1 (PORT, 8080 unless given).
serve-web: web
	@node web/serve.mjs build/web $${PORT:-8080}

# The calculator's suites under Node, the native build against the wasm one,
# and the page in Chromium, Firefox and WebKit; the native build must be
# there first.
web-test: web
	@cmake --build --preset $(PRESET) --target tallyvane_web_lines clirequests
	@ctest --preset wasm -j $(JOBS)

# The whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer;
# any report fails it.
sanitizers: setup
	@cmake --preset asan -DTALLYVANE_WERROR=$(WERROR) >/dev/null
	@cmake --build --preset asan
	@ctest --preset asan -j $(JOBS)

# Fuzzes Calculate and the command line for FUZZ_SECONDS each, growing
# corpora in the build tree from the seeds in tests/fuzz. The command line
# spends a third of its time on inputs of up to four batch line limits,
# started from lines past the limit, blank and not. Anything they find is
# left in build/fuzz.
fuzz: setup
	@cmake --preset fuzz -DTALLYVANE_WERROR=$(WERROR) >/dev/null
	@cmake --build --preset fuzz
	@mkdir -p build/fuzz/cli-long-seeds
	@{ printf 'B\n%*s\n' 70000 ''; printf '{"fist":"%070000d"}\n{"id":1}\n' 0; } \
		>build/fuzz/cli-long-seeds/long-lines
	@set -e; long=$$(( $(FUZZ_SECONDS) / 3 > 0 ? $(FUZZ_SECONDS) / 3 : 1 )); \
	run() { \
		local fuzzer=$$1 seconds=$$2 options=$$3; shift 3; \
		mkdir -p build/fuzz/$$fuzzer-corpus; \
		echo "$$fuzzer fuzzer ($$options):"; \
		(cd build/fuzz && ./tests/fuzz/$${fuzzer}_fuzzer -max_total_time=$$seconds \
			-timeout=2 -print_final_stats=1 $$options $$fuzzer-corpus \
			../../tests/fuzz/$$fuzzer-corpus "$$@" 2>&1 | \
			grep -E '^(Done|stat::|==|INFO: seed|.*(ERROR|WARNING|SUMMARY|property violated))' ; \
			exit $${PIPESTATUS[0]}); \
	}; \
	run calculate $(FUZZ_SECONDS) -max_len=8192; \
	run cli $$(( $(FUZZ_SECONDS) - long )) -max_len=8192; \
	run cli $$long '-max_len=262144 -len_control=0' cli-long-seeds

bench: setup
	@bash scripts/setup.sh bench
	@cmake --preset release -DTALLYVANE_BUILD_BENCHMARKS=ON >/dev/null
	@cmake --build --preset release
	@build/release/bench/calculator_bench
	@build/release/bench/batch_bench
	@build/release/bench/plan_bench
	@bash bench/startup.sh build/release
	@$(MAKE) --no-print-directory web
	@build/release/bench/webrequests > build/release/bench/webrequests.jsonl
	@node bench/web/run.mjs build/release/bench/webrequests.jsonl

# The pictures in docs/ that the README and the AppStream data show.
screenshots: build
	@bash scripts/setup.sh screenshots
	@bash scripts/screenshots.sh $(BUILD_DIR) docs

# The windows in a private headless Wayland session (weston), natively and
# on Xwayland: OK, About, closing; the screens it saves go to build/session.
# Not part of test: it needs a compositor.
session-check: build
	@bash scripts/setup.sh session
	@bash scripts/sessioncheck.sh $(BUILD_DIR) build/session

# The web edition's pictures in docs/: desktop and phone widths, light and
# dark, taken by the browser tests' screenshot cases; those at 200 % text
# from Firefox, whose text size is a preference of its own, and the desktop
# as Firefox and WebKitGTK draw it.
web-screenshots: web
	@TALLYVANE_SCREENSHOTS=docs node --test --test-name-pattern='^web-' tests/web/browser.test.mjs >/dev/null
	@TALLYVANE_ENGINE=firefox node --test --test-name-pattern='^web-screenshots' tests/web/engines.test.mjs >/dev/null
	@TALLYVANE_ENGINE=webkit node --test --test-name-pattern='^web-screenshots' tests/web/engines.test.mjs >/dev/null
	@cp build/web-screenshots/web-firefox-desktop.png docs/web-firefox.png
	@cp build/web-screenshots/web-webkit-desktop.png docs/web-webkit.png
	@cp build/web-screenshots/web-firefox-phone-text200.png docs/web-text200.png
	@cp build/web-screenshots/web-firefox-plan-levels-text200.png docs/web-plan-levels-text200.png
	@ls docs/web-*.png

# The .debs of a release build, the windows and tallyvane-cli, checked by
# lintian, once its compile and link lines are found hardened.
package:
	@bash scripts/setup.sh package
	@cmake --preset release -DTALLYVANE_BUILD_BENCHMARKS=OFF >/dev/null
	@cmake --build --preset release
	@bash tests/hardeningcheck.sh build/release
	@cd build/release && cpack --config CPackConfig.cmake
	@lintian --fail-on error build/release/packages/tallyvane_*.deb build/release/packages/tallyvane-cli_*.deb

# The Windows edition, cross-built: its dependencies from Debian's sources
# into a cache outside the tree (scripts/deps.sh), then the zip and
# the installer in build/windows/packages. The pictures are rendered by a
# tool of the native build.
WINDOWS_DEPS := build/windows-deps.cmake
windows: configure
	@bash scripts/setup.sh sources windows
	@cmake --build --preset $(PRESET) --target windowspictures layouttable
	@JOBS=$(JOBS) bash scripts/deps.sh windows $(WINDOWS_DEPS)
	@# Other dependencies than the last build's: configure afresh.
	@cmp -s $(WINDOWS_DEPS) build/windows/deps-used.cmake || \
		{ rm -f build/windows/CMakeCache.txt; mkdir -p build/windows; cp $(WINDOWS_DEPS) build/windows/deps-used.cmake; }
	@cmake --preset windows -DTALLYVANE_WERROR=$(WERROR) \
		-DTALLYVANE_WINDOWS_DEPS=$(CURDIR)/$(WINDOWS_DEPS) \
		-DTALLYVANE_WINDOWS_PICTURES_TOOL=$(CURDIR)/$(BUILD_DIR)/generators/windowspictures \
		-DTALLYVANE_HOST_LAYOUTTABLE=$(CURDIR)/$(BUILD_DIR)/generators/layouttable >/dev/null
	@cmake --build --preset windows --target all windows_packages

# Every package built twice, in two clones of HEAD at different paths with
# dependency caches of their own, and their sums compared. Not part of test:
# it builds everything twice.
reproducible-check:
	@bash scripts/reproducible-check.sh

# The Windows edition under Wine: its test suites, the command line program
# against the native one, the installer, and a screenshot of the windows.
test-windows: windows build
	@bash scripts/windows-tests.sh build/windows $(BUILD_DIR)

format:
	@git ls-files --cached --others --exclude-standard '*.cpp' '*.h' | xargs clang-format -i

format-check:
	@git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

clean:
	@rm -rf build
