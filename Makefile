# Two commands: `make` builds the seven editions, packages the plugin, ships
# the inspector and shows each edition loaded in the simulated host of its own
# target; `make test` runs every test suite of every edition.
JOBS ?= $(shell nproc)
export WINEDEBUG := -all
# The project's own Wine prefix, made after wine32 is installed (a prefix made
# before it stops working); 32-bit and 64-bit Windows tests share it.
export WINEPREFIX := $(CURDIR)/build/wine
# A fresh Wine prefix installs neither Mono nor Gecko, which nothing here needs.
export WINEDLLOVERRIDES := mscoree,mshtml=
# A recipe that fails leaves no target behind that looks made.
.DELETE_ON_ERROR:

# Each step of the build runs quietly: one line with its name and time, its
# whole output in build/logs/STEP.log, named (with its first errors and last
# lines) when the step fails.
STEP := scripts/step.sh

# Nothing is done twice: every step has the files it reads as prerequisites
# and runs only when one of them is newer than what it made, so that a
# second `make` over a built tree runs no compiler, configures no preset,
# starts no emulator and writes no file. A preset is built again when a file
# or folder of the tree (all but build/, dist/ and git's) is newer than its
# last build, CMake's build then deciding what to compile; it is configured
# again only when it has no build tree yet or CMakePresets.json changed
# since. A preset's build tree holds the stamp of its last build,
# build/PRESET/.built, so that a tree removed is built again. (A folder is
# named FOLDER/., apart from the targets named like it: a file added or
# removed makes it newer.)
TREE := $(shell find . -mindepth 1 \( -path ./build -o -path ./dist -o -path ./.git \) -prune \
	  -o -type d -printf '%p/.\n' -o -print | sed 's/ /\\ /g')
build/%/.built: $(TREE)
	@$(STEP) $* sh -c '{ [ build/$*/CMakeCache.txt -nt CMakePresets.json ] || cmake --preset $*; } && cmake --build --preset $* -j $(JOBS)'
	@touch $@
# What a preset's build makes is newer than what it feeds only when that
# build made it anew.
build/%/NSText.dll build/%/NSText.so build/%/xojo-plugin-inspector.exe build/%/xojo-plugin-inspector: build/%/.built ;

# The editions beside Linux x86-64 and Windows x86-64, each built by its
# preset with its tests and tools (Windows 32-bit: the shipped DLL from
# windows32-plugin, tests and tools from windows32).
CROSS := linux-x86 linux-arm linux-arm64
SUITES := linux linux-asan linux-tsan windows windows32 $(CROSS) windows-arm64
# Windows arm64 programs: Debian's arm64 Wine in an arm64 root, under QEMU,
# in a prefix of their own (build/wine-arm64).
WINE_ARM64 := scripts/wine-arm64.sh
# The Linux editions on an older system, Debian 11 (glibc 2.31): the
# black-box suite of each, built by Zig for its glibc floor, against its
# shipped binary, inside a Debian root of that system (scripts/roots.sh;
# QEMU inside the root for the ARM editions).
OLD := linux-old linux-x86-old linux-arm-old linux-arm64-old

.PHONY: all everything deps build-linux build-asan build-tsan build-windows build-windows32 build-cross build-all \
	build-fuzz build-fuzz-x86 help package dist-inspector show check test fuzz fuzz-smoke bench wine-prefix clean \
	build-windows-arm64 wine-arm64-prefix FORCE \
	$(addprefix build-,$(CROSS)) $(addprefix ctest-,$(SUITES)) \
	test-old $(addprefix build-,$(OLD)) $(addprefix ctest-,$(OLD))

# The arm64 root and its Wine prefix come first, like every other tool: a
# tool that cannot be installed stops `make` before anything is packaged.
# `make` ends with the editions' table and its total time.
all:
	@start=$$(date +%s); $(MAKE) --no-print-directory everything || exit $$?; \
	  echo "make: built, packaged and shown in $$(( $$(date +%s) - start )) s; the logs are in build/logs"

everything: deps wine-arm64-prefix build-all package dist-inspector show

build-all: build-linux build-windows build-windows32 build-cross build-windows-arm64

# Asks dpkg only; installs (or names what to install) when a package is missing.
deps:
	@scripts/deps.sh --check || $(STEP) deps scripts/deps.sh

FUZZ_SECONDS ?= 60

build-linux: build/linux/.built

build-asan: build/linux-asan/.built

build-tsan: build/linux-tsan/.built

# The shipped DLL (Win32-threads compiler), then the Windows tests and tools
# that load it (POSIX-threads compiler, which the test framework needs).
build-windows: build/windows/.built
build/windows/.built: build/windows-plugin/.built

# The same for Windows 32-bit x86 (cdecl, DWARF unwinding), under 32-bit Wine.
build-windows32: build/windows32/.built
build/windows32/.built: build/windows32-plugin/.built

# Windows arm64 with Zig (installed by the preset's toolchain file when
# missing): the shipped DLL, its tests and tools in one build.
build-windows-arm64: build/windows-arm64/.built

build-cross: $(addprefix build-,$(CROSS))

$(addprefix build-,$(CROSS)): build-%: build/%/.built

build-fuzz: build/fuzz/.built

# Every fuzz target for FUZZ_SECONDS each (one target: scripts/fuzz.sh SECONDS NAME).
fuzz: deps build-fuzz
	scripts/fuzz.sh $(FUZZ_SECONDS)

# The 32-bit data model under the hostile host and the record fuzzer.
build-fuzz-x86: build/fuzz-x86/.built

# The brief run that `make test` includes: every target, and on Linux X86 the
# two that walk the records and call through them.
fuzz-smoke: build-fuzz build-fuzz-x86
	scripts/fuzz.sh 10
	NSTEXT_FUZZ_BUILD=build/fuzz-x86 scripts/fuzz.sh 10 hostile_fuzz
	NSTEXT_FUZZ_BUILD=build/fuzz-x86 scripts/fuzz.sh 10 records_fuzz

# Benchmarks (Google Benchmark), then instruction counts and allocations per
# call (callgrind) beside the budgets, also for the Linux X86 edition, and the
# stripped size of every shipped binary beside its budget (bench/sizes.sh).
bench: build-all
	build/linux/nstext_bench --benchmark_min_time=0.2
	bench/count.sh build/linux
	bench/count.sh build/linux-x86
	bench/sizes.sh $(EDITIONS)

# The binaries by the host's folder names (editions.txt), as scripts/package.sh
# and bench/sizes.sh take them.
EDITIONS := $(shell scripts/editions.sh pairs)
BINARIES := $(shell scripts/editions.sh column binary)

# What the package holds beside the binaries is prepared under build/ide-resources
# and copied as "NSText/IDE Resources/".
IDE_RESOURCES := build/ide-resources

# The help pages, from the shipped DLL as the IDE of the newest host version
# the plugin knows sees it (the inspector's default, interface/host_versions.h's
# kNewest), with every member probed and NSText's own help text
# (help/NSText.txt, with the licence and notices page of help/notices.html).
INSPECTOR := build/windows/xojo-plugin-inspector.exe
HELP := $(IDE_RESOURCES)/Help/index.html

help: $(HELP)

$(HELP): build/windows-plugin/NSText.dll $(INSPECTOR) help/NSText.txt help/notices.html LICENSE \
	  scripts/help_text.sh Makefile | build/wine/system.reg
	@rm -rf "$(IDE_RESOURCES)/Help"
	@scripts/help_text.sh build/help.txt
	@$(STEP) help wine $(INSPECTOR) --format html --probe \
	  --help-text build/help.txt --out "$(IDE_RESOURCES)/Help" build/windows-plugin/NSText.dll

# The inspector for plugin authors, in dist/: Linux x86-64 (from the glibc
# floor on), built from its inputs alone, Windows x86-64 and its manual.
SHIPPED_INSPECTOR := dist/xojo-plugin-inspector dist/xojo-plugin-inspector.exe dist/xojo-plugin-inspector.md

dist-inspector: $(SHIPPED_INSPECTOR)

dist/xojo-plugin-inspector: $(shell scripts/ship_inspector.sh --inputs)
	@$(STEP) dist-inspector scripts/ship_inspector.sh $@

dist/xojo-plugin-inspector.exe: $(INSPECTOR)
	@mkdir -p $(@D)
	@cp $< $@

dist/xojo-plugin-inspector.md: docs/inspector.md
	@mkdir -p $(@D)
	@cp $< $@

# The Library icons, rendered from icons/.
ICONS := $(IDE_RESOURCES)/Controls\ Palette

$(ICONS): $(wildcard icons/*.svg) scripts/icons.sh Makefile
	@rm -rf "$@"
	@$(STEP) icons scripts/icons.sh icons "$@" || { rm -rf "$@"; exit 1; }

# The package's entries carry the last commit's time (scripts/package.sh
# --date), which this file holds and changes with.
PACKAGE_DATE := build/package-date

$(PACKAGE_DATE): FORCE
	@mkdir -p $(@D)
	@date=$$(scripts/package.sh --date) && { [ "$$(cat $@ 2>/dev/null)" = "$$date" ] || echo "$$date" >$@; }

FORCE:

package: dist/NSText.xojo_plugin

dist/NSText.xojo_plugin: $(BINARIES) $(HELP) $(ICONS) $(PACKAGE_DATE) scripts/package.sh scripts/editions.sh \
	  editions.txt Makefile
	@$(STEP) package scripts/package.sh $@ --ide-resources $(IDE_RESOURCES) $(EDITIONS)

# The Windows plugin as the IDE of the newest host version sees it (the
# inspector's default): its API reference and the controls' placeholder
# pictures under dist/; then the editions' table: each edition loaded by the
# inspector built for its own target (under Wine or QEMU where needed;
# editions.txt says how). Shown again from build/editions-shown.txt when nothing
# it reads has changed.
PLACEHOLDERS := dist/placeholders
SHOWN := build/editions-shown.txt
SHOW_INSPECTORS := $(filter build/% dist/%,$(shell scripts/editions.sh column inspector))

show: dist/NSText-reference.md $(PLACEHOLDERS) $(SHOWN)
	@cat $(SHOWN)
	@echo "wrote dist/NSText.xojo_plugin, dist/NSText-reference.md, dist/placeholders/ and the inspector (dist/xojo-plugin-inspector*)"

dist/NSText-reference.md: build/windows-plugin/NSText.dll $(INSPECTOR) Makefile | build/wine/system.reg
	@mkdir -p $(@D)
	@$(STEP) reference sh -c 'wine $(INSPECTOR) --format markdown build/windows-plugin/NSText.dll > $@.partial && mv $@.partial $@'

$(PLACEHOLDERS): build/windows-plugin/NSText.dll $(INSPECTOR) Makefile | build/wine/system.reg
	@$(STEP) placeholders sh -c 'rm -rf $@ && wine $(INSPECTOR) --draw $@ build/windows-plugin/NSText.dll && \
	  for f in $@/*.svg; do rsvg-convert -o "$${f%.svg}.png" "$$f" || exit 1; done || { rm -rf $@; exit 1; }'

$(SHOWN): $(BINARIES) $(SHOW_INSPECTORS) editions.txt scripts/editions.sh scripts/show_editions.sh \
	  | build/wine/system.reg build/wine-arm64/system.reg
	@scripts/show_editions.sh >$@.partial || { cat $@.partial; rm -f $@.partial; exit 1; }
	@mv $@.partial $@

# Wine sets up its prefix on first use; do it once, before tests run in parallel.
wine-prefix: build/wine/system.reg

build/wine/system.reg:
	@mkdir -p $(@D)
	@wine cmd /c exit >/dev/null 2>&1 || true

# The arm64 root (made and cached on first use, about 800 MB) and the arm64
# Wine prefix, before tests run in parallel.
wine-arm64-prefix: build/wine-arm64/system.reg

build/wine-arm64/system.reg: | deps
	@$(STEP) arm64-root $(WINE_ARM64) cmd /c exit

# Every edition's suites: its black-box suites against its own shipped
# binary, its unit suites and the inspector's, built for its target. The
# suites of different editions are independent and run side by side, each
# ctest with a share of the JOBS; the fuzz smoke run beside them.
SUITE_JOBS ?= $(shell j=$$(( $(JOBS) / 3 )); [ $$j -ge 1 ] && echo $$j || echo 1)

# The older systems' suites make their roots and QEMU registrations as they
# go; the guard releases the registrations and fails on a mount left in the
# clone or the cache, however the run ends.
GUARD := scripts/roots.sh guard $(CURDIR) --

# The fast lane: the Linux x86-64 edition with the suites that need nothing
# else (its linked sources', its black-box suite, the layer and literal
# checks: ctest's label "check"), without the other editions, emulators,
# roots or the package. CI runs it before `make test`, so that a plain fault
# fails in minutes.
check: deps
	@$(STEP) check sh -c '{ [ build/linux/CMakeCache.txt -nt CMakePresets.json ] || cmake --preset linux; } && cmake --build --preset linux -j $(JOBS) --target check_suites'
	ctest --preset linux -j $(JOBS) -L check

test: deps wine-arm64-prefix build-all build-asan build-tsan build-fuzz build-fuzz-x86 package dist-inspector wine-prefix
	$(GUARD) $(MAKE) --no-print-directory -O -j $(JOBS) $(addprefix ctest-,$(SUITES) $(OLD)) fuzz-smoke

$(addprefix ctest-,$(SUITES)): ctest-%:
	@echo "== $* suites"
	ctest --preset $* -j $(SUITE_JOBS)

# The older systems' suites alone, against the shipped Linux binaries.
test-old: deps build-linux build-cross
	$(GUARD) $(MAKE) --no-print-directory -O -j $(JOBS) $(addprefix ctest-,$(OLD))

# Each makes its root and installs Zig when the cache has none, after the
# shipped binary it tests.
$(addprefix build-,$(OLD)): build-%: build/%/.built
$(foreach old,$(OLD),$(eval build/$(old)/.built: build/$(old:-old=)/.built))

$(addprefix ctest-,$(OLD)): ctest-%: build-%
	@echo "== $* suites"
	ctest --preset $* -j $(SUITE_JOBS)

# The plugin test kit, installed like any C++ library into PREFIX (headers
# in include/, the static library in lib/, its CMake package and pkg-config
# file under lib/): `make install PREFIX=DIR`, for Windows x86-64 (MinGW)
# `make install PREFIX=DIR KIT_PRESET=windows`.
KIT_PRESET ?= linux
.PHONY: install
install:
	@test -n "$(PREFIX)" || { echo "make install PREFIX=DIR [KIT_PRESET=windows]" >&2; exit 2; }
	cmake --preset $(KIT_PRESET) >/dev/null
	cmake --build --preset $(KIT_PRESET) -j $(JOBS) --target xojo_plugin_testkit
	cmake --install build/$(KIT_PRESET) --prefix "$(PREFIX)" --component testkit

clean:
	rm -rf build dist
