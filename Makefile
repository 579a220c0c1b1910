# The two commands of the README: `make test` runs every test, `make demo` the main job.
SHELL := /bin/bash
.DEFAULT_GOAL := test

NATIVE_PACKAGES := cmake ninja-build g++ libgtest-dev
BENCH_PACKAGES := libbenchmark-dev python3-numpy

.PHONY: test demo pictures bench deps native-test sanitize-test thread-test managed-test

deps:
	@tools/ensure-packages.sh $(NATIVE_PACKAGES)

native-test: deps
	cmake --preset dev
	cmake --build --preset dev
	ctest --preset dev

sanitize-test: deps
	cmake --preset sanitize
	cmake --build --preset sanitize
	ctest --preset sanitize

thread-test: deps
	cmake --preset tsan
	cmake --build --preset tsan
	ctest --preset tsan

# The .NET library builds the native one itself (CMake's release preset); the console project
# proves that a project referencing only ManagedWrappers.csproj runs with no set-up.
managed-test: deps
	dotnet test tests/ManagedWrappers.Tests/ManagedWrappers.Tests.csproj
	dotnet run --project tests/ConsumerSmoke/ConsumerSmoke.csproj

test: native-test sanitize-test thread-test managed-test demo-test fuzz-test

# The main job: builds the native and the managed library and draws the views into out/.
demo: deps
	dotnet run --project examples/FieldViews -c Release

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

# libFuzzer over every entry point of the C interface, FUZZ_SECONDS per build: under ASan+UBSan
# with counts bounded (ASan aborts on impossible allocations; -malloc_limit_mb holds the harness to
# it), then under UBSan alone with impossible counts, which fail fast in a 4 GiB address space.
FUZZ_PACKAGES := clang-14 libclang-rt-14-dev
FUZZ_SECONDS ?= 60
.PHONY: fuzz-test
fuzz-test: deps
	@tools/ensure-packages.sh $(FUZZ_PACKAGES)
	cmake --preset fuzz
	cmake --build --preset fuzz
	cmake --preset fuzz-noasan
	cmake --build --preset fuzz-noasan
	tests/fuzz/run-fuzz.sh build/fuzz $(FUZZ_SECONDS) -rss_limit_mb=2048 -malloc_limit_mb=64
	tests/fuzz/run-fuzz.sh build/fuzz-noasan $(FUZZ_SECONDS) -rss_limit_mb=2048 -malloc_limit_mb=1048576

# Line coverage of the native library by the native test suite, per file with the lines no test
# reaches (gcc --coverage, gcovr). Fresh counters on every run.
COVERAGE_PACKAGES := gcovr
.PHONY: coverage
coverage: deps
	@tools/ensure-packages.sh $(COVERAGE_PACKAGES)
	cmake --preset coverage
	cmake --build --preset coverage
	find build/coverage -name '*.gcda' -delete
	ctest --preset coverage
	gcovr --root . --object-directory build/coverage -j 4 \
	  --filter 'math/' --filter 'model/' --filter 'facade/' --filter 'wrappers/capi/' --print-summary

# The hot paths against NumPy, the memory floor and the bare boundary crossing, built in Release;
# prints one table with the machine it ran on. Never part of `make test`.
bench: deps
	@tools/ensure-packages.sh $(BENCH_PACKAGES)
	bench/run.sh
