# The two commands of the README: `make test` runs every test, `make demo` the main job.
SHELL := /bin/bash
.DEFAULT_GOAL := test

NATIVE_PACKAGES := cmake ninja-build g++ libgtest-dev
BENCH_PACKAGES := libbenchmark-dev python3-numpy

.PHONY: test demo bench deps native-test sanitize-test thread-test managed-test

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

test: native-test sanitize-test thread-test managed-test demo-test

# The main job: builds the native and the managed library and draws the views into out/.
demo: deps
	dotnet run --project examples/FieldViews -c Release

# The demo's tests run it and open its page in headless Chromium.
DEMO_PACKAGES := chromium
.PHONY: demo-test
demo-test: deps
	@tools/ensure-packages.sh $(DEMO_PACKAGES)
	dotnet test tests/FieldViews.Tests/FieldViews.Tests.csproj

# The hot paths against NumPy, the memory floor and the bare boundary crossing, built in Release;
# prints one table with the machine it ran on. Never part of `make test`.
bench: deps
	@tools/ensure-packages.sh $(BENCH_PACKAGES)
	bench/run.sh
