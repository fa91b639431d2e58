# The two commands of the README. Both install missing Debian packages first.
# JOBS: parallel build and test jobs (default: every core).
JOBS ?= $(shell nproc)
# The nested builds print their own progress; no "Entering directory" lines.
MAKEFLAGS += --no-print-directory

.PHONY: run test setup build-release build-asan build-fuzz bench fuzz clean format format-check lint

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

# The project's C++ files, tracked or new (never build/): what format and lint cover.
SOURCES = $(shell git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
CLANG_FORMAT ?= clang-format-14
CLANG_TIDY ?= run-clang-tidy-14

# Rewrites every file in the style of .clang-format (a change of its own: commit
# it alone).
format:
	@$(CLANG_FORMAT) -i $(SOURCES)

# Fails, naming the files and lines, when a file is not in that style.
format-check:
	@$(CLANG_FORMAT) --dry-run --Werror $(SOURCES)

# clang-tidy with the checks of .clang-tidy over the compile database of
# LINT_BUILD (configured when missing: the generated headers come with the
# configuration, nothing needs building), on the project's sources (LINT_FILES, a
# regular expression over their paths, picks fewer: LINT_FILES=/platform/interp/).
# Fails when it finds anything; the findings stay in $(LINT_BUILD)/lint.txt.
LINT_BUILD ?= build/asan
LINT_FILES ?= ^$(CURDIR)/(?!build/)
lint: setup
	@test -f $(LINT_BUILD)/compile_commands.json || \
	  cmake -S . -B $(LINT_BUILD) -DCMAKE_BUILD_TYPE=Debug -DORVANE_SANITIZE=ON >/dev/null
	@$(CLANG_TIDY) -p $(LINT_BUILD) -quiet -j $(JOBS) '$(LINT_FILES)' 2>&1 \
	  | sed 's/\x1b\[[0-9;]*m//g' | grep -v '^clang-tidy-14 \|warnings generated\.$$\|^Suppressed \|^Use -header-filter' \
	  > $(LINT_BUILD)/lint.txt || true
	@cat $(LINT_BUILD)/lint.txt
	@findings=$$(grep ': warning: \|: error: ' $(LINT_BUILD)/lint.txt | sort -u | wc -l); \
	  echo "clang-tidy: $$findings findings (each place once)"; test "$$findings" -eq 0

clean:
	rm -rf build
