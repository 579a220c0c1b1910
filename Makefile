# The two commands of the README: `make test` runs every test, `make demo` the main job.
SHELL := /bin/bash
.DEFAULT_GOAL := test

NATIVE_PACKAGES := cmake ninja-build g++ libgtest-dev
BENCH_PACKAGES := libbenchmark-dev python3-numpy chromium

.PHONY: test demo pictures bench deps native-test sanitize-test thread-test managed-test

deps:
	@tools/ensure-packages.sh $(NATIVE_PACKAGES)

# Each native suite is one CMake workflow (configure, build, test; CMakePresets.json).
native-test: deps
	cmake --workflow --preset dev

sanitize-test: deps
	cmake --workflow --preset sanitize

thread-test: deps
	cmake --workflow --preset tsan

# The .NET library builds the native one itself (CMake's release preset); the console project
# proves that a project referencing only ManagedWrappers.csproj runs with no set-up.
managed-test: deps
	dotnet test tests/ManagedWrappers.Tests/ManagedWrappers.Tests.csproj
	dotnet run --project tests/ConsumerSmoke/ConsumerSmoke.csproj

test: native-test sanitize-test thread-test managed-test demo-test viewer-test fuzz-test cross-test package-test python-test

# The Python package velora (python/): the extension and the reference module its tests compare
# against, built with CMake in build/python with the package's Python files laid beside, and
# pytest with Debian's interpreter (the python3 first on PATH may have no NumPy; -P keeps the
# source folder, which has no extension, off sys.path). Then the package
# as a user gets it, offline: a wheel through the PEP 517 backend and `pip install ./python` (with
# its build isolation, from Debian's wheels), each into a throw-away folder whose velora the
# equality tests then import.
PYTHON := /usr/bin/python3
PYTHON_PACKAGES := python3-dev pybind11-dev python3-numpy python3-pytest python3-dask python3-distributed \
  python3-zarr python3-matplotlib python3-setuptools python3-wheel python3-build python3-pip \
  python3-setuptools-whl python3-wheel-whl
PYTHON_SITE := $(CURDIR)/build/python/site
.PHONY: python-build python-test python-package-test
python-build: deps
	@tools/ensure-packages.sh $(PYTHON_PACKAGES)
	cmake -S python -B build/python -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELORA_PYTHON_TESTING=ON \
	  -DPython_EXECUTABLE=$(PYTHON)
	cmake --build build/python -j 6
	cp python/velora/*.py python/velora/*.pyi python/velora/py.typed $(PYTHON_SITE)/velora/

python-test: python-build python-package-test
	cd python && PYTHONPATH=$(PYTHON_SITE) $(PYTHON) -P -m pytest -q

python-package-test: python-build
	rm -rf build/python/dist build/python/wheel-site build/python/pip-site
	CMAKE_BUILD_PARALLEL_LEVEL=6 $(PYTHON) -m build --wheel --no-isolation --outdir build/python/dist python
	$(PYTHON) -m pip install --no-deps --no-index --target build/python/wheel-site build/python/dist/velora-*.whl
	@# pip's isolated build environment, filled from Debian's wheels of setuptools and wheel.
	PIP_NO_INDEX=1 PIP_FIND_LINKS=/usr/share/python-wheels CMAKE_BUILD_PARALLEL_LEVEL=6 \
	  $(PYTHON) -m pip install --no-deps --target build/python/pip-site ./python
	for site in wheel-site pip-site; do \
	  cd $(CURDIR)/python && VELORA_EXPECT_PACKAGE=$(CURDIR)/build/python/$$site \
	    PYTHONPATH=$(CURDIR)/build/python/$$site:$(PYTHON_SITE) $(PYTHON) -P -m pytest -q tests/test_equality.py || exit 1; \
	done

# The native suites cross-built for Windows x64 (mingw-w64, run under Wine in a prefix of the build
# tree's own) and Linux arm64 (run under qemu-user). GoogleTest is compiled for each from Debian's
# sources (libgtest-dev). Wine's server is waited for, so nothing is left running.
CROSS_PACKAGES := googletest wine wine64 g++-mingw-w64-x86-64-posix g++-aarch64-linux-gnu qemu-user
WINE_PREFIX := $(CURDIR)/build/win-x64/wineprefix
.PHONY: cross-test win-x64-test linux-arm64-test
cross-test: win-x64-test linux-arm64-test

win-x64-test: deps
	@tools/ensure-packages.sh $(CROSS_PACKAGES)
	cmake --workflow --preset win-x64-build
	WINEPREFIX=$(WINE_PREFIX) tests/cross/wine-run.sh --init
	@# Under load Wine now and then loses a test process as it starts (no output at all; the test
	@# passes when run again), so a test gets a second run there; a real failure fails both.
	rc=0; ctest --preset win-x64 --repeat until-pass:2 || rc=$$?; \
	  WINEPREFIX=$(WINE_PREFIX) tests/cross/wine-run.sh --stop; exit $$rc

# Remakes the golden file of result bits from this machine, which must be linux-x64: every other
# platform's run is checked against it. Review the diff before committing it.
.PHONY: golden
golden: deps
	@[ "$$(uname -sm)" = "Linux x86_64" ] || { echo "make golden runs on linux-x64 only" >&2; exit 1; }
	cmake --preset dev
	cmake --build --preset dev --target golden_generate
	build/dev/tests/golden/golden_generate > tests/golden/golden.txt

linux-arm64-test: deps
	@tools/ensure-packages.sh $(CROSS_PACKAGES)
	cmake --workflow --preset linux-arm64

# One NuGet package with the native library of every platform built here (linux-x64, linux-arm64,
# win-x64) in build/packages/; package-test checks its contents and runs a program that knows the
# library only as that package, restored into a throw-away packages folder so no cache can mask it.
# VELORA_EXTRA_NATIVES=DIR adds libraries built elsewhere, laid out as DIR/runtimes/<rid>/native/.
PACKAGE := build/packages/Velora.ManagedWrappers.0.1.0.nupkg
PACKAGE_CONSUMER_PACKAGES := $(CURDIR)/build/package-consumer/packages
.PHONY: pack package-test
PACK_PACKAGES := python3
pack: deps
	@tools/ensure-packages.sh $(CROSS_PACKAGES) $(PACK_PACKAGES)
	dotnet pack wrappers/ManagedWrappers/ManagedWrappers.csproj -c Release -p:VeloraPackAllRuntimes=true -o build/packages \
	  $(if $(VELORA_EXTRA_NATIVES),-p:VeloraExtraNativesDir=$(abspath $(VELORA_EXTRA_NATIVES)))

package-test: pack
	python3 tests/PackageConsumer/check_package.py $(PACKAGE)
	rm -rf build/package-consumer tests/PackageConsumer/obj tests/PackageConsumer/bin
	dotnet restore tests/PackageConsumer/PackageConsumer.csproj --packages $(PACKAGE_CONSUMER_PACKAGES)
	dotnet run --project tests/PackageConsumer/PackageConsumer.csproj --no-restore

# The main job: the live viewer on http://127.0.0.1:5080, until Ctrl-C. It builds the native and
# the managed library first. VIEWER_ARGS passes options, e.g. VIEWER_ARGS="--port 6000".
VIEWER_ARGS ?=
# The viewer's page is TypeScript bundled with esbuild, through npm, by the build itself.
PAGE_PACKAGES := nodejs
# The three slow steps of a first build (the native library, the page's npm packages, the .NET
# restore) share no input, so they run at once; `dotnet run` then finds them done.
demo: deps
	@tools/ensure-packages.sh $(PAGE_PACKAGES)
	@tools/prepare-demo.sh
	dotnet run --project examples/FieldViewer -c Release --no-restore -- $(VIEWER_ARGS)

# The static export: the views as SVG files and an offline page with a slider, in out/ (replaced as
# a whole once every file is written); prints the page's file:// link.
pictures: deps
	dotnet run --project examples/FieldViews -c Release

# The demo's tests run it and open its page in headless Chromium.
DEMO_PACKAGES := chromium
.PHONY: demo-test
demo-test: deps
	@tools/ensure-packages.sh $(DEMO_PACKAGES)
	dotnet test tests/FieldViews.Tests/FieldViews.Tests.csproj

# The viewer's tests: its server in this process on an ephemeral loopback port, and its page in
# Debian's headless chromium through Playwright (whose package brings its driver; no browser is
# downloaded). Screenshots of each view go to build/viewer-screenshots/.
VIEWER_PACKAGES := chromium $(PAGE_PACKAGES)
.PHONY: viewer-test
viewer-test: deps
	@tools/ensure-packages.sh $(VIEWER_PACKAGES)
	dotnet test tests/FieldViewer.Tests/FieldViewer.Tests.csproj

# libFuzzer over every entry point of the C interface, FUZZ_SECONDS per build: under ASan+UBSan
# with counts bounded (ASan aborts on impossible allocations; -malloc_limit_mb holds the harness to
# it), then under UBSan alone with impossible counts, which fail fast in a 4 GiB address space.
FUZZ_PACKAGES := clang-14 libclang-rt-14-dev
FUZZ_SECONDS ?= 60
.PHONY: fuzz-test
fuzz-test: deps
	@tools/ensure-packages.sh $(FUZZ_PACKAGES)
	cmake --workflow --preset fuzz
	cmake --workflow --preset fuzz-noasan
	tests/fuzz/run-fuzz.sh build/fuzz $(FUZZ_SECONDS) -rss_limit_mb=2048 -malloc_limit_mb=64
	tests/fuzz/run-fuzz.sh build/fuzz-noasan $(FUZZ_SECONDS) -rss_limit_mb=2048 -malloc_limit_mb=1048576

# The long campaign, outside `make test`: the same two builds for FUZZ_LONG_SECONDS each (an hour by
# default). New inputs stay in build/fuzz*/fuzz-corpus; `tests/fuzz/merge-corpus.sh` folds the ones
# that add coverage into the committed corpus.
FUZZ_LONG_SECONDS ?= 3600
.PHONY: fuzz-long
fuzz-long:
	$(MAKE) fuzz-test FUZZ_SECONDS=$(FUZZ_LONG_SECONDS)

# Line coverage of the native library by the native test suite, per file with the lines no test
# reaches (gcc --coverage, gcovr). Fresh counters on every run.
COVERAGE_PACKAGES := gcovr
.PHONY: coverage
coverage: deps
	@tools/ensure-packages.sh $(COVERAGE_PACKAGES)
	@# The counters are written only when the tests run, so clearing them first is enough.
	[ ! -d build/coverage ] || find build/coverage -name '*.gcda' -delete
	cmake --workflow --preset coverage
	gcovr --root . --object-directory build/coverage -j 4 \
	  --filter 'math/' --filter 'model/' --filter 'complete/' --filter 'grids/' --filter 'lines/' --filter 'facade/' \
	  --filter 'wrappers/capi/' --print-summary

# The hot paths against NumPy, the memory floor and the bare boundary crossing, built in Release;
# prints one table with the machine it ran on. Never part of `make test`.
bench: deps python-build
	@tools/ensure-packages.sh $(BENCH_PACKAGES)
	bench/run.sh

# The long check of sin and cos against libquadmath (10^9 arguments, about 15 minutes on 6 threads);
# SWEEP="count threads" changes both. Never part of `make test`.
.PHONY: sincos-sweep
SWEEP ?= 1000000000 6
sincos-sweep: deps
	@tools/ensure-packages.sh $(BENCH_PACKAGES)
	cmake --preset bench
	cmake --build --preset bench --target velora_sincos_sweep
	build/bench/bench/velora_sincos_sweep $(SWEEP)
