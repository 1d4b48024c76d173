# Two commands: `make` builds both editions, packages the plugin and shows it
# loaded in the simulated host; `make test` runs every test suite.
JOBS ?= $(shell nproc)
export WINEDEBUG := -all
# The project's own Wine prefix, made after wine32 is installed (a prefix made
# before it stops working).
export WINEPREFIX := $(CURDIR)/build/wine
# A fresh Wine prefix installs neither Mono nor Gecko, which nothing here needs.
export WINEDLLOVERRIDES := mscoree,mshtml=

.PHONY: all deps build-linux build-asan build-tsan build-windows build-fuzz help package show test fuzz fuzz-smoke bench wine-prefix clean

all: deps build-linux build-windows package show

deps:
	@scripts/deps.sh

FUZZ_SECONDS ?= 60

build-linux:
	cmake --preset linux >/dev/null
	cmake --build --preset linux -j $(JOBS)

build-asan:
	cmake --preset linux-asan >/dev/null
	cmake --build --preset linux-asan -j $(JOBS)

build-tsan:
	cmake --preset linux-tsan >/dev/null
	cmake --build --preset linux-tsan -j $(JOBS)

# The shipped DLL (Win32-threads compiler), then the Windows tests and tools
# that load it (POSIX-threads compiler, which the test framework needs).
build-windows:
	cmake --preset windows-plugin >/dev/null
	cmake --build --preset windows-plugin -j $(JOBS)
	cmake --preset windows >/dev/null
	cmake --build --preset windows -j $(JOBS)

build-fuzz:
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)

# Every fuzz target for FUZZ_SECONDS each (one target: scripts/fuzz.sh SECONDS NAME).
fuzz: deps build-fuzz
	scripts/fuzz.sh $(FUZZ_SECONDS)

# The brief run that `make test` includes.
fuzz-smoke: build-fuzz
	scripts/fuzz.sh 10

# Benchmarks (Google Benchmark), then instruction counts and allocations per
# call (callgrind) beside the budgets, and the size of the shipped DLL.
bench: build-linux build-windows
	build/linux/nstext_bench --benchmark_min_time=0.2
	bench/count.sh build/linux
	@size=$$(stat -c %s build/windows-plugin/NSText.dll); \
	  echo "NSText.dll (stripped, as packaged): $$size bytes (budget 204800)"; \
	  test $$size -le 204800

# What the package holds beside the binaries is prepared under build/ide-resources
# and copied as "NSText/IDE Resources/".
IDE_RESOURCES := build/ide-resources

# The help pages, from the shipped DLL as the IDE of the newest host version
# the plugin knows sees it.
HELP_HOST_VERSION := 2021.03

help: build-windows wine-prefix
	rm -rf "$(IDE_RESOURCES)/Help"
	wine build/windows/inspector.exe --host-version $(HELP_HOST_VERSION) --format html \
	  --out "$(IDE_RESOURCES)/Help" build/windows-plugin/NSText.dll > /dev/null

package: build-linux build-windows help
	rm -rf "$(IDE_RESOURCES)/Controls Palette"
	scripts/icons.sh icons "$(IDE_RESOURCES)/Controls Palette"
	scripts/package.sh build/windows-plugin/NSText.dll build/linux/NSText.so dist/NSText.xojo_plugin $(IDE_RESOURCES)

# The Windows plugin as the IDE of host 2021.03 sees it, with its API
# reference and the controls' placeholder pictures under dist/.
show: build-windows wine-prefix
	wine build/windows/inspector.exe --host-version 2021.03 build/windows-plugin/NSText.dll
	@mkdir -p dist
	wine build/windows/inspector.exe --host-version 2021.03 --format markdown build/windows-plugin/NSText.dll > dist/NSText-reference.md
	wine build/windows/inspector.exe --host-version 2021.03 --draw dist/placeholders build/windows-plugin/NSText.dll > /dev/null
	@if command -v rsvg-convert >/dev/null; then \
	  for f in dist/placeholders/*.svg; do rsvg-convert -o "$${f%.svg}.png" "$$f"; done; fi
	@echo "wrote dist/NSText.xojo_plugin, dist/NSText-reference.md and dist/placeholders/"

# Wine sets up its prefix on first use; do it once, before tests run in parallel.
wine-prefix:
	@wine cmd /c exit >/dev/null 2>&1 || true

test: deps build-linux build-asan build-tsan build-windows package wine-prefix
	ctest --preset linux -j $(JOBS)
	ctest --preset linux-asan -j $(JOBS)
	ctest --preset linux-tsan -j $(JOBS)
	ctest --preset windows -j $(JOBS)
	$(MAKE) --no-print-directory fuzz-smoke

clean:
	rm -rf build dist
