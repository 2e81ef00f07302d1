# Builds, runs and tests the program; every target first installs what is missing.
BUILD ?= build
WERROR ?= OFF
CMAKE_FLAGS ?=
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all setup configure build run test bench install package clean

all: build

setup:
	@scripts/setup

configure: setup
	@cmake -S . -B $(BUILD) -DZANTIRO_WERROR=$(WERROR) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j$$(nproc)

run: build
	./$(BUILD)/zantiro

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j$$(nproc)

bench: setup
	@cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build build-release -j$$(nproc) --target zantiro_bench
	./build-release/bench/zantiro_bench

# Installs under PREFIX, inside DESTDIR when one is given (staged installs).
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The Debian package, left in the build folder.
package: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) build-release
