# Thin wrapper around CMake: `make run`, `make test`, `make bench`, `make disc`, `make package`.
BUILD  ?= build
JOBS   ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps configure build run test test-package bench disc package clean

all: build

# Installs the Debian packages only when something the build needs is missing.
deps:
	@if ! command -v cmake >/dev/null || ! command -v dpkg-shlibdeps >/dev/null || ! command -v minimodem >/dev/null || ! test -d /usr/lib/x86_64-linux-gnu/cmake/Qt6Widgets -a -f /usr/include/pulse/simple.h -a -d /usr/include/gtest -a -d /usr/include/benchmark -a -f /usr/include/liquid/liquid.h -a -f /usr/include/fftw3.h -a -f /usr/include/sndfile.h; then \
	  scripts/install-deps; fi

configure: deps
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The terminal reads features.dat and hotkeys.dat from its current folder. Only the program,
# its data files and the manual are built: a first run does not wait for the test suites.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target zorvek manual
	cd $(BUILD) && ./zorvek

# The package test builds and unpacks the .deb; it has a target of its own.
test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -LE package

test-package: build
	cd $(BUILD) && ctest --output-on-failure -L package

bench: build
	cmake --build $(BUILD) -j $(JOBS) --target benches
	@for b in $(BUILD)/bench/*; do [ -x "$$b" ] && { echo "== $$b"; "$$b" || exit 1; }; done; true

disc: build
	cmake --build $(BUILD) --target disc

# The Debian package, in $(BUILD)/package/ (needs dpkg-dev for the library dependencies).
package: build
	cmake --build $(BUILD) --target package

clean:
	rm -rf $(BUILD)
