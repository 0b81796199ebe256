BUILD_DIR ?= build
JOBS ?= $(shell nproc)
APP := $(BUILD_DIR)/DregboxVST_artefacts/Release/Standalone/Dregbox VST

# make install: for the current user by default; PREFIX=/usr/local (and DESTDIR) for a system.
PREFIX ?=
ifeq ($(strip $(PREFIX)),)
VST3_DIR ?= $(HOME)/.vst3
LV2_DIR ?= $(HOME)/.lv2
VST3_PRESETS_DIR ?= $(HOME)/.vst3/presets
BIN_PREFIX ?= $(HOME)/.local
else
VST3_DIR ?= $(PREFIX)/lib/vst3
LV2_DIR ?= $(PREFIX)/lib/lv2
VST3_PRESETS_DIR ?= $(PREFIX)/share/vst3/presets
BIN_PREFIX ?= $(PREFIX)
endif

# make test-sanitize: the whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer in
# its own folder. Any report fails the run, except the framework's own findings listed, with their
# reasons, in tests/sanitizers/.
SANITIZE_BUILD_DIR ?= build-sanitize
SANITIZER_SUPPRESSIONS := $(CURDIR)/tests/sanitizers
SANITIZER_ENV := \
	ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:suppressions=$(SANITIZER_SUPPRESSIONS)/ubsan.supp \
	LSAN_OPTIONS=suppressions=$(SANITIZER_SUPPRESSIONS)/lsan.supp:print_suppressions=0

# make fuzz: one fuzzer for each kind of file the effect reads (fuzz/CMakeLists.txt lists them), each
# run for FUZZ_SECONDS. They are built in the same folder with libFuzzer's coverage added, so the
# instrumented JUCE modules are compiled once for both.
FUZZ_SECONDS ?= 600
SANITIZE_CONFIGURE := cmake -S . -B $(SANITIZE_BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	-DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DDREGBOX_SANITIZE=ON -DDREGBOX_FUZZ=ON

# make jack-check: the app on a private JACK server (dummy backend, 64-frame periods) for
# JACK_SECONDS with its editor open and audio running; prints the server's xruns and the app's CPU.
JACK_SECONDS ?= 60

# make test-thread: the thread stress harness built with ThreadSanitizer in its own folder, run for
# THREAD_SECONDS. Any report fails it, except the framework's own listed in tests/sanitizers/tsan.supp.
THREAD_BUILD_DIR ?= build-thread
THREAD_SECONDS ?= 60

# make soak: SOAK_SECONDS of real-time processing with everything automated (not in CI).
SOAK_SECONDS ?= 3600

.PHONY: deps configure build run test test-sanitize test-thread fuzz soak bench jack-check ardour-check install uninstall clean

deps:
	@scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release

build: configure
	cmake --build $(BUILD_DIR) --parallel $(JOBS)

# The tests' display is large enough for every editor size, so that no size is held back as not
# fitting the screen.
XVFB_RUN := xvfb-run -a -s "-screen 0 2560x1700x24"

run: build
	@scripts/run-app.sh "$(APP)"

test: build
	$(XVFB_RUN) ctest --test-dir $(BUILD_DIR) --output-on-failure

# The build runs instrumented helpers (the LV2 bundle's Turtle files, the VST3 presets), so it
# runs with the same sanitizer options as the tests.
test-sanitize: deps
	$(SANITIZE_CONFIGURE)
	$(SANITIZER_ENV) cmake --build $(SANITIZE_BUILD_DIR) --parallel $(JOBS)
	$(SANITIZER_ENV) $(XVFB_RUN) ctest --test-dir $(SANITIZE_BUILD_DIR) --output-on-failure

test-thread: deps
	cmake -S . -B $(THREAD_BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DDREGBOX_THREAD_SANITIZE=ON
	cmake --build $(THREAD_BUILD_DIR) --parallel $(JOBS) --target dregbox-thread-stress dregbox-thread-stress-race
	tests/thread/run-thread-stress.sh $(THREAD_BUILD_DIR) $(THREAD_SECONDS)

soak: build
	$(BUILD_DIR)/tests/soak/dregbox-soak --seconds $(SOAK_SECONDS)

bench: build
	$(BUILD_DIR)/bench/dregbox-bench
	$(XVFB_RUN) $(BUILD_DIR)/bench/dregbox-editor-bench
	$(BUILD_DIR)/bench/dregbox-render-bench
	scripts/measure-idle-cpu.sh "$(APP)"

jack-check: build
	xvfb-run -a $(BUILD_DIR)/bench/dregbox-jack-check $(JACK_SECONDS)

# make ardour-check: the LV2 and VST3 plugins in headless Ardour sessions, exported and compared with
# dregbox-render to the bit (not in CI: it needs Ardour, a large install).
ardour-check: build
	@scripts/install-deps.sh ardour
	scripts/ardour-check/run.sh $(BUILD_DIR)

PRODUCT_FOLDERS = -DBUILD_DIR="$(BUILD_DIR)" -DVST3_DIR="$(VST3_DIR)" -DLV2_DIR="$(LV2_DIR)" \
	-DVST3_PRESETS_DIR="$(VST3_PRESETS_DIR)" -DBIN_PREFIX="$(BIN_PREFIX)"

fuzz: deps
	$(SANITIZE_CONFIGURE)
	$(SANITIZER_ENV) cmake --build $(SANITIZE_BUILD_DIR) --parallel $(JOBS) --target dregbox-fuzzers
	$(SANITIZER_ENV) fuzz/run-fuzzers.sh $(SANITIZE_BUILD_DIR) $(FUZZ_SECONDS)

install: build
	cmake -DACTION=install $(PRODUCT_FOLDERS) -P cmake/InstallProducts.cmake

# Removes what install put there, given the same PREFIX, DESTDIR and folder variables.
uninstall:
	cmake -DACTION=uninstall $(PRODUCT_FOLDERS) -P cmake/InstallProducts.cmake

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_BUILD_DIR) $(THREAD_BUILD_DIR)
