# Drives the CMake presets and the set-up script; all build logic lives in
# CMakeLists.txt and CMakePresets.json.
PRESET ?= default
BUILD_DIR := build/$(PRESET)

.PHONY: all setup configure build run test bench package format format-check clean

all: build

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build --preset $(PRESET)

run: build
	@$(BUILD_DIR)/app/tallyvane

test: build
	@ctest --preset $(PRESET) -j $$(nproc)

bench: build
	@$(BUILD_DIR)/bench/calculator_bench

# A .deb of a release build, checked by lintian.
package:
	@bash scripts/setup.sh package
	@cmake --preset release >/dev/null
	@cmake --build --preset release
	@cd build/release && cpack --config CPackConfig.cmake
	@lintian --fail-on error build/release/packages/tallyvane_*.deb

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

format-check:
	@git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

clean:
	@rm -rf build
