# Thin wrapper around CMake: `make run`, `make test`, `make bench`, `make disc`.
BUILD  ?= build
JOBS   ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps configure build run test bench disc clean

all: build

# Installs the Debian packages only when something the build needs is missing.
deps:
	@if ! command -v cmake >/dev/null || ! test -d /usr/lib/x86_64-linux-gnu/cmake/Qt6Widgets -a -d /usr/include/gtest -a -d /usr/include/benchmark; then \
	  scripts/install-deps; fi

configure: deps
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The terminal reads features.dat and hotkeys.dat from its current folder.
run: build
	cd $(BUILD) && ./zorvek

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench/*; do [ -x "$$b" ] && { echo "== $$b"; "$$b" || exit 1; }; done; true

disc: build
	cmake --build $(BUILD) --target disc

clean:
	rm -rf $(BUILD)
