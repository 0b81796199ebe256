BUILD_DIR ?= build
JOBS ?= $(shell nproc)
APP := $(BUILD_DIR)/DregboxVST_artefacts/Release/Standalone/Dregbox VST

.PHONY: deps configure build run test bench clean

deps:
	@scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release

build: configure
	cmake --build $(BUILD_DIR) --parallel $(JOBS)

run: build
	@scripts/run-app.sh "$(APP)"

test: build
	xvfb-run -a ctest --test-dir $(BUILD_DIR) --output-on-failure

bench: build
	$(BUILD_DIR)/bench/dregbox-bench

clean:
	rm -rf $(BUILD_DIR)
