# make demo: set up, build and run the example plug-in.
# make test: set up, build and run the tests under Xvfb.
BUILD ?= build
EXAMPLE ?= demo
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all deps configure build demo test bench asan clean

all: build

deps:
	@tools/install-deps

$(BUILD)/CMakeCache.txt: | deps
	@py=$$(tools/find-python) || { echo "no python3 that can import gi" >&2; exit 1; }; \
	cmake -S . -B $(BUILD) -DPython3_EXECUTABLE=$$py $(CMAKE_FLAGS)

configure: $(BUILD)/CMakeCache.txt

build: deps configure
	cmake --build $(BUILD) -j$(JOBS)

demo: build
	@py=$$(tools/find-python); \
	PYTHONPATH=$(BUILD)/python tools/with-display $$py examples/$(EXAMPLE).py --screenshot $(BUILD)/$(EXAMPLE).png $${DISPLAY:+--interactive}

test: build
	@py=$$(tools/find-python); \
	FENKUI_XVFB=1 PYTHONPATH=$(BUILD)/python tools/with-display $$py -m pytest -q tests $(PYTEST_ARGS)

bench: build
	@py=$$(tools/find-python); \
	FENKUI_XVFB=1 PYTHONPATH=$(BUILD)/python tools/with-display $$py bench/run.py $(BENCH_ARGS)

asan:
	$(MAKE) test BUILD=build-asan CMAKE_FLAGS="-DFENKUI_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug"

clean:
	rm -rf $(BUILD)
