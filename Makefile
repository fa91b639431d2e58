# The two commands of the README. Both install missing Debian packages first.
JOBS ?= $(shell nproc)

.PHONY: run test setup build-release build-asan build-fuzz bench fuzz clean

setup:
	@bash scripts/setup-deps

build-release: setup
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

build-asan: setup
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)

run: build-release
	./build/release/bin/orvane_app

test: build-asan
	cd build/asan && ctest --output-on-failure -j $(JOBS)
	bash scripts/run-benches build/asan

bench: build-release
	bash scripts/run-benches build/release full

build-fuzz: setup
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)

# Each libFuzzer target for FUZZ_SECONDS, from its checked-in seeds; what it
# finds stays in build/fuzz/corpus/ and build/fuzz/crashes/.
FUZZ_SECONDS ?= 60
fuzz: build-fuzz
	bash scripts/run-fuzz build/fuzz $(FUZZ_SECONDS)

clean:
	rm -rf build
