# make demo: set up, build and run the example plug-in.
# make test: set up, build and run the tests under Xvfb.
BUILD ?= build
EXAMPLE ?= demo
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all deps configure build install demo test test-installed test-plain bench asan fuzz fuzz-parsers valgrind clean

all: build

deps:
	@tools/install-deps

$(BUILD)/CMakeCache.txt: | deps
	@py=$$(tools/find-python) || { echo "no python3 that can import gi" >&2; exit 1; }; \
	cmake -S . -B $(BUILD) -DPython3_EXECUTABLE=$$py $(CMAKE_FLAGS)

configure: $(BUILD)/CMakeCache.txt

build: deps configure
	cmake --build $(BUILD) -j$(JOBS)

# make install: the modules, the package and the host libraries into PREFIX;
# the modules go into the site folder the interpreter reads under PREFIX
# (Debian's /usr/local/lib/python3.X/dist-packages), or, for a PREFIX it
# reads none from, lib/python3.X/site-packages (import with PYTHONPATH).
# The tree can be moved whole.
PREFIX ?= /usr/local
install: build
	cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	cmake --build $(BUILD) -j$(JOBS)
	cmake --install $(BUILD)

demo: build
	@py=$$(tools/find-python); \
	FENKUI_SCREEN=1024x768 PYTHONPATH=$(BUILD)/python tools/with-display $$py examples/$(EXAMPLE).py \
	  --screenshot $(BUILD)/$(EXAMPLE).png $${DISPLAY:+--interactive}

test: build
	@py=$$(tools/find-python); \
	FENKUI_XVFB=1 PYTHONPATH=$(BUILD)/python tools/with-display $$py -m pytest -q tests $(PYTEST_ARGS)

# make test-installed: the test suite against the package that
# `pip install --no-build-isolation .` puts into a fresh virtual environment
# (with the system's gi). pip builds in a temporary folder that is gone
# before the tests start; no build tree is on the path, and the tests run
# from outside the source tree.
test-installed: deps
	@py=$$(tools/find-python); src=$$(pwd); venv=$$(mktemp -d); trap 'rm -rf "$$venv"' EXIT; \
	$$py -m venv --system-site-packages "$$venv" && \
	"$$venv/bin/python" -m pip install -q --no-build-isolation --no-index \
	  --disable-pip-version-check --root-user-action=ignore "$$src" && \
	cd "$$venv" && env -u PYTHONPATH FENKUI_XVFB=1 FENKUI_TEST_INSTALLED="$$src" \
	  "$$src/tools/with-display" "$$venv/bin/python" -m pytest -q --rootdir "$$src" \
	  "$$src/tests" $(PYTEST_ARGS)

# make test-plain: the tests of the widgets that lean on the toolkit's or
# PyGObject's internals, once more with every such use off
# (host/include/fenkinternals.h), so that their plain paths stay right.
PLAIN_TESTS ?= tests/test_choosers_intcombo.py tests/test_choosers_items.py \
  tests/test_entries_pages.py tests/test_accessibility.py tests/test_dialogs_dialog.py \
  tests/test_lifetimes.py tests/test_core_registry.py tests/test_params.py \
  "tests/test_input.py::test_input[test_choosers_input.py]" \
  "tests/test_input.py::test_input[test_entries_input.py]"
test-plain: build
	@py=$$(tools/find-python); \
	FENK_PLAIN_TOOLKIT=all FENKUI_XVFB=1 PYTHONPATH=$(BUILD)/python tools/with-display $$py -m pytest \
	  -q $(PLAIN_TESTS) $(PYTEST_ARGS)

bench: build
	@py=$$(tools/find-python); \
	FENKUI_XVFB=1 PYTHONPATH=$(BUILD)/python tools/with-display $$py bench/run.py $(BENCH_ARGS)

# make fuzz: the long pass of tools/fuzz.py (FUZZ_CALLS calls from FUZZ_SEED;
# call i of a seed is reproduced alone by --seed S --start i --calls 1), then
# make fuzz-parsers: each text parser's coverage-guided fuzz target
# (tests/fuzz: libFuzzer from clang, under ASan and UBSan, built in
# FUZZ_BUILD) for FUZZ_SECONDS seconds, FUZZ_JOBS of them at a time
# (tools/fuzz_parsers.py: findings in FUZZ_BUILD/fuzz-findings/).
FUZZ_CALLS ?= 100000
FUZZ_SEED ?= 1
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 6
fuzz: build
	@py=$$(tools/find-python); \
	FENKUI_XVFB=1 PYTHONPATH=$(BUILD)/python tools/with-display $$py tools/fuzz.py \
	  --calls $(FUZZ_CALLS) --seed $(FUZZ_SEED) $(FUZZ_ARGS)
	$(MAKE) fuzz-parsers

fuzz-parsers: deps
	@py=$$(tools/find-python) && \
	cmake -S . -B $(FUZZ_BUILD) -DPython3_EXECUTABLE=$$py -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ -DFENKUI_FUZZ=ON >/dev/null && \
	cmake --build $(FUZZ_BUILD) --target fuzz-targets -j$(JOBS) && \
	$$py tools/fuzz_parsers.py --build $(FUZZ_BUILD) --seconds $(FUZZ_SECONDS) --jobs $(FUZZ_JOBS)

# make asan: the whole test suite on a build with AddressSanitizer and
# UndefinedBehaviorSanitizer. The interpreter is not instrumented, so the
# runtime is preloaded into it (and only into it: not into Xvfb). Leak
# detection is off (the interpreter keeps its objects at exit; make valgrind
# looks for leaks); GSlice hands its blocks to malloc so that the sanitizer
# sees every GObject's memory.
ASAN_BUILD ?= build-asan
asan:
	$(MAKE) build BUILD=$(ASAN_BUILD) CMAKE_FLAGS="-DFENKUI_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug"
	@py=$$(tools/find-python); \
	runtime="$$(gcc -print-file-name=libasan.so):$$(gcc -print-file-name=libubsan.so)"; \
	FENKUI_XVFB=1 tools/with-display env LD_PRELOAD="$$runtime" G_SLICE=always-malloc \
	  ASAN_OPTIONS=detect_leaks=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  PYTHONPATH=$(ASAN_BUILD)/python $$py -m pytest -q tests $(PYTEST_ARGS)

# make valgrind: the whole test suite under valgrind's memcheck (one log
# per process); fails on a definite leak or an invalid access with a frame
# of our own libraries in its stack; the re-entrancy cases, which run in
# child processes, run under the same memcheck (FENKUI_VALGRIND_CHILD).
# tools/valgrind.supp holds the loader's,
# the interpreter's and the toolkit's own records. The thread tests are
# left out: valgrind runs one thread at a time, and they wait for another
# thread's progress.
VALGRIND_MEMCHECK = valgrind --tool=memcheck --leak-check=full \
	  --show-leak-kinds=definite --errors-for-leak-kinds=definite --num-callers=40 --fullpath-after= \
	  --suppressions=tools/valgrind.supp --log-file=$(BUILD)/valgrind.%p.log
valgrind: build
	@command -v valgrind >/dev/null || { [ "$$(id -u)" = 0 ] && apt-get install -y -qq valgrind; }
	@py=$$(tools/find-python); rm -f $(BUILD)/valgrind.*.log; \
	FENKUI_XVFB=1 tools/with-display env PYTHONMALLOC=malloc G_SLICE=always-malloc NO_AT_BRIDGE=1 \
	  FENKUI_VALGRIND_CHILD="$(VALGRIND_MEMCHECK)" \
	  PYTHONPATH=$(BUILD)/python $(VALGRIND_MEMCHECK) --trace-children=no \
	  $$py -m pytest -q -p no:cacheprovider --ignore=tests/test_threads.py tests $(PYTEST_ARGS); \
	status=$$?; $$py tools/valgrind_report.py $(BUILD)/valgrind.*.log && exit $$status

clean:
	rm -rf $(BUILD)
