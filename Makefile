# Wraps CMake and Ninja. The two commands a newcomer needs: `make run` and `make test`;
# `make tour` shows what the engine offers a program of one's own.
BUILD      ?= build
ASAN_BUILD ?= build-asan
BENCH_BUILD ?= build-bench
ARM_BUILD  ?= build-arm
ARM_CONSOLE_BUILD ?= build-arm-gp2x
ARM_SYSROOT ?= $(abspath $(ARM_BUILD))/sysroot
FUZZ_BUILD ?= build-fuzz
WEB_BUILD  ?= build-web
WEB_PORT   ?= 8032
FUZZ_SECONDS ?= 60
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=
WERROR     ?= OFF
PREFIX     ?= /usr/local
ARGS       ?=
# ccache, where present, keeps rebuilds cheap, also from another checkout of the tree (CI's fresh
# clone, a second work tree).
export CCACHE_BASEDIR ?= $(CURDIR)
# Without it, ccache keys every object built with debug information by the build folder's path,
# and a clone in another folder (CI's) compiles everything again.
export CCACHE_NOHASHDIR ?= 1
LAUNCHER = $(if $(shell command -v ccache),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

.PHONY: all build test asan bench fuzz run game tour install install-sdk uninstall deb deps clean \
  distclean format arm-deps arm-build arm-test arm-console web web-deps web-run web-test FORCE

all: build

deps:
	@bash scripts/install-deps

# The options the build folder is configured with, in a file rewritten only when they change: a
# change (`make test WERROR=ON` on an existing build folder) configures the folder again, and
# an unchanged set leaves it alone.
CONFIG_OPTIONS = -DQUORVEX_WERROR=$(WERROR) $(CMAKE_ARGS)
$(BUILD)/make-options: FORCE
	@mkdir -p $(BUILD)
	@echo '$(CONFIG_OPTIONS)' | cmp -s - $@ || echo '$(CONFIG_OPTIONS)' > $@

$(BUILD)/build.ninja: $(BUILD)/make-options | deps
	cmake -S . -B $(BUILD) -G Ninja $(CONFIG_OPTIONS) $(LAUNCHER)
	@touch $@

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

asan: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DQUORVEX_SANITIZE=ON -DQUORVEX_WERROR=$(WERROR) \
	  -DCMAKE_BUILD_TYPE=Debug $(LAUNCHER) $(CMAKE_ARGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

# The benchmarks in a build folder of their own, so the shared one never builds them.
bench: deps
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DQUORVEX_BENCH=ON -DQUORVEX_TESTS=OFF \
	  -DQUORVEX_WERROR=$(WERROR) $(LAUNCHER) $(CMAKE_ARGS)
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	@for b in $(BENCH_BUILD)/bench/bench_*; do echo "== $$b"; $$b; done
	@echo "== bench/game_frames.sh (instructions per frame of each game screen)"
	@bash bench/game_frames.sh $(BENCH_BUILD)
	@echo "== bench/startup.sh (start-up of the headless program, whole processes)"
	@bash bench/startup.sh $(BENCH_BUILD)

# 32-bit soft-float ARM (Debian armel), the console's processor; tests run under qemu-arm.
ARM_CMAKE = cmake -G Ninja -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/armel-toolchain.cmake \
  -DQUORVEX_ARM_SYSROOT=$(ARM_SYSROOT) -DQUORVEX_WERROR=$(WERROR) $(LAUNCHER) $(CMAKE_ARGS)

arm-deps:
	@bash scripts/install-deps --arm $(ARM_SYSROOT)

# The program folder for ARM in $(ARM_BUILD)/bin, laid out as build/bin.
arm-build: arm-deps
	$(ARM_CMAKE) -S . -B $(ARM_BUILD)
	cmake --build $(ARM_BUILD) -j $(JOBS) --target game quorvex-tool

# The console configuration (real board) must cross-link; it cannot run here.
arm-console: arm-deps
	$(ARM_CMAKE) -S . -B $(ARM_CONSOLE_BUILD) -DQUORVEX_BOARD=gp2x
	cmake --build $(ARM_CONSOLE_BUILD) -j $(JOBS) --target quorvex

# Every test of the desktop configuration, built for ARM and run under qemu-arm, but two kinds
# paced by the wall clock: the window tests (xdotool with fixed pauses, a picture expected
# within seconds; the emulated program is many times slower than that allows), and the music
# heard up to the END, whose audio file under qemu on a busy machine does not start with the
# tune's first frame (it passes on its own; not understood yet).
# ARM_TESTS (a ctest -R pattern) picks a subset; ARM_SKIP='' runs those tests as well.
ARM_TESTS ?=
ARM_SKIP  ?= ^Window\.|^SoundLifecycle\.EndWithMusicPlayingShutsDownInOrder$$
arm-test: arm-build arm-console
	cmake --build $(ARM_BUILD) -j $(JOBS)
	$(if $(ARM_SKIP),@echo "arm-test: not run on ARM: tests matching '$(ARM_SKIP)' (paced by the wall clock; see the Makefile)")
	cd $(ARM_BUILD) && bash $(CURDIR)/scripts/arm-run $(ARM_SYSROOT) \
	  ctest --output-on-failure -j $(JOBS) $(if $(ARM_TESTS),-R '$(ARM_TESTS)') \
	  $(if $(ARM_SKIP),-E '$(ARM_SKIP)')

# --- The console's own program files (static ARMv4T, newlib, the old system-call interface) ---
# `make console`: the console board's program folder in $(CONSOLE_BUILD)/bin (quorvex.gpe,
# tour.gpe, the media, the archive, the icon) and the same static build over the emulated board
# in $(CONSOLE_EMULATED_BUILD)/bin, headless, for the checks; `make console-zip` packs the
# folder for the SD card; `make console-test` runs scripts/console-test (see there).
CONSOLE_BUILD ?= build-console
CONSOLE_EMULATED_BUILD ?= build-console-emulated
CONSOLE_LIBS ?= $(abspath $(CONSOLE_BUILD))/libs
CONSOLE_CMAKE = cmake -G Ninja -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/console-toolchain.cmake \
  -DQUORVEX_CONSOLE_LIBS=$(CONSOLE_LIBS) -DQUORVEX_TESTS=OFF -DQUORVEX_WERROR=$(WERROR) \
  $(LAUNCHER) $(CMAKE_ARGS)
CONSOLE_FILES = quorvex.gpe quorvex.png tour.gpe gp2x_quorvex.sbx PFont.bpa smalfont.bmp grafica \
  tourmedia LEGGIMI.txt README.txt

.PHONY: console-deps console console-zip console-test

console-deps:
	@bash scripts/install-deps --console $(CONSOLE_LIBS)

console: console-deps
	$(CONSOLE_CMAKE) -S . -B $(CONSOLE_EMULATED_BUILD)
	cmake --build $(CONSOLE_EMULATED_BUILD) -j $(JOBS) --target quorvex media_archive
	$(CONSOLE_CMAKE) -S . -B $(CONSOLE_BUILD) -DQUORVEX_BOARD=gp2x
	cmake --build $(CONSOLE_BUILD) -j $(JOBS) --target quorvex tour media_archive
	@# The card gets the programs without their debugging information (a tenth of the size); the
	@# symbols stay, which tell code from data to the disassembly scripts/console-test reads.
	arm-none-eabi-strip --strip-debug -o $(CONSOLE_BUILD)/bin/quorvex.gpe $(CONSOLE_BUILD)/bin/quorvex
	arm-none-eabi-strip --strip-debug -o $(CONSOLE_BUILD)/bin/tour.gpe $(CONSOLE_BUILD)/bin/tour
	cp packaging/console/LEGGIMI.txt packaging/console/README.txt $(CONSOLE_BUILD)/bin/

console-zip: console
	rm -f $(CONSOLE_BUILD)/quorvex-gp2x.zip
	cd $(CONSOLE_BUILD)/bin && mkdir -p ../zip && rm -rf ../zip/quorvex && mkdir ../zip/quorvex && \
	  cp -r $(CONSOLE_FILES) ../zip/quorvex/
	cd $(CONSOLE_BUILD)/zip && zip -qr -X ../quorvex-gp2x.zip quorvex
	@echo "console-zip: $(CONSOLE_BUILD)/quorvex-gp2x.zip (unpack into the SD card's root)"

# The demo compared with the desktop's headless run, so the desktop program is built too.
console-test: console game
	bash scripts/console-test $(BUILD) $(CONSOLE_EMULATED_BUILD) $(CONSOLE_BUILD)
# --- end of the console's program files ---

# Each fuzz harness for FUZZ_SECONDS (clang, libFuzzer, ASan and UBSan), seeded from the program
# folder the ordinary build makes; stops at the first finding with its input.
fuzz: build
	FUZZ_BUILD=$(FUZZ_BUILD) BUILD=$(BUILD) FUZZ_JOBS=$(JOBS) bash scripts/run-fuzzers $(FUZZ_SECONDS)


# Only the program and its media, not the tests; ARGS="--scale 2" passes options to the game.
game: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target game

run: game
	@bash scripts/run-game $(BUILD) $(ARGS)

# `make install PREFIX=~/.local`; DESTDIR stages the tree elsewhere (for packaging). The
# installed programs are stripped of their debugging information.
install: game
	cmake --install $(BUILD) --prefix $(PREFIX) --strip

# Removes what `make install` put under PREFIX (give the same PREFIX); the player's save,
# screenshots and key map stay.
uninstall:
	cmake -DPREFIX=$(PREFIX) -P cmake/uninstall.cmake

# The development kit into PREFIX: the public headers, the engine's libraries, the engine font and
# the CMake package for find_package(Quorvex) (see docs/writing-a-program.md).
install-sdk: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target sdk
	cmake --install $(BUILD) --component sdk --prefix $(PREFIX)

# A Debian package of the game in $(BUILD)/ (installs under /usr).
deb: game
	cd $(BUILD) && cpack -G DEB

# The engine tour, a page for each facility (without a display: its demo played headless, the
# screenshots in $(BUILD)/tour-demo/). ARGS="--model f100" passes options to it.
tour: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target tour
	@RUN_PROGRAM=tour RUN_DEMO=examples/tour/demo.txt RUN_DEMO_DIR=tour-demo \
	  bash scripts/run-game $(BUILD) $(ARGS)

# The adventure and the tour as web pages (emscripten): $(WEB_BUILD)/quorvex/index.html and
# $(WEB_BUILD)/tour/index.html, each with its .js, .wasm and .data (the program folder). The media
# are the desktop build's (its tools make them), zlib, libpng and LZO come from scripts/web-libs.
# Emscripten's system libraries come built with Debian's package (its cache, frozen, under
# /usr/share/emscripten/cache), so a fresh clone builds none; ccache wraps its compilers as it
# does the desktop's.
# Emscripten's JavaScript tools require Debian's Node modules, which a Node from elsewhere does not
# look for.
web: export NODE_PATH := /usr/share/nodejs$(if $(NODE_PATH),:$(NODE_PATH))
WEB_LAUNCHER = $(if $(shell command -v ccache),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

web-deps:
	@bash scripts/install-deps --web

web: web-deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target quorvex tour
	bash scripts/web-libs $(WEB_BUILD)/libs
	@# Configured once; later builds re-configure by themselves when a CMake file changes.
	test -f $(WEB_BUILD)/cmake/build.ninja || emcmake cmake -S . -B $(WEB_BUILD)/cmake -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DQUORVEX_TESTS=OFF -DQUORVEX_WERROR=$(WERROR) -DQUORVEX_WEB_LIBS=$(abspath $(WEB_BUILD))/libs \
	  -DQUORVEX_WEB_MEDIA=$(abspath $(BUILD))/bin -DQUORVEX_WEB_OUTPUT=$(abspath $(WEB_BUILD)) \
	  $(WEB_LAUNCHER) $(CMAKE_ARGS)
	cmake --build $(WEB_BUILD)/cmake -j $(JOBS) --target quorvex tour
	@echo "web: the pages are in $(WEB_BUILD)/quorvex/ and $(WEB_BUILD)/tour/ (make web-run serves them)"

# Serves $(WEB_BUILD) on this machine only; the address is printed.
web-run: web
	@python3 scripts/web-serve $(WEB_BUILD) $(WEB_PORT)

# The pages in headless Chromium: the demo's pictures against the desktop's, keys and clicks,
# the save across a reload.
web-test: web
	bash tests/web/run $(BUILD) $(WEB_BUILD)

# Every build folder, but not the downloaded ARM sysroot (build-arm/sysroot by default), which
# takes long to fetch and changes only with scripts/arm-sysroot, nor the console's libraries
# (build-console/libs, scripts/console-libs): `make distclean` removes them too.
clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD) $(ARM_CONSOLE_BUILD) $(WEB_BUILD)
	rm -rf $(CONSOLE_EMULATED_BUILD)
	@if [ -d $(CONSOLE_BUILD) ]; then \
	  find $(abspath $(CONSOLE_BUILD)) -mindepth 1 -maxdepth 1 ! -path '$(CONSOLE_LIBS)' \
	    ! -path '$(CONSOLE_LIBS).apt' -exec rm -rf {} +; \
	fi
	@if [ -d $(ARM_BUILD) ]; then \
	  find $(abspath $(ARM_BUILD)) -mindepth 1 -maxdepth 1 ! -path '$(ARM_SYSROOT)' -exec rm -rf {} +; \
	fi

distclean: clean
	rm -rf $(ARM_BUILD) $(ARM_SYSROOT) $(CONSOLE_BUILD)

FORCE:

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i
