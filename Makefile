# The two commands of the README. Both install missing Debian packages first.
JOBS ?= $(shell nproc)

.PHONY: run test setup build-release build-asan bench clean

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
	bash scripts/run-benches build/asan/bin

bench: build-release
	bash scripts/run-benches build/release/bin full

clean:
	rm -rf build
