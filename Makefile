# Builds, runs and tests the program; every target first installs what is missing.
BUILD ?= build
WERROR ?= OFF
CMAKE_FLAGS ?=
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all setup configure build run test bench install package clean web serve test-web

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
	@cmake --build build-release -j$$(nproc) --target zantiro_bench zantiro
	./build-release/bench/zantiro_bench
	@c++ -O2 -std=c++20 bench/tools/frame_probe.cpp $$(pkg-config --cflags --libs x11 xtst) \
		-o build-release/frame_probe
	bench/display_figures.sh build-release/zantiro build-release/frame_probe

# Installs under PREFIX, inside DESTDIR when one is given (staged installs).
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The Debian package, left in the build folder.
package: build
	cd $(BUILD) && cpack -G DEB

# The program in a web page (emscripten): build-web/index.html, zantiro.js, zantiro.wasm.
WEB_BUILD ?= build-web
PORT ?= 8000
web:
	@scripts/setup web
	@NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
		-DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DZANTIRO_BENCH=OFF >/dev/null
	@NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) -j8

serve: web
	@echo "http://127.0.0.1:$(PORT)/"
	@cd $(WEB_BUILD) && python3 -m http.server $(PORT) --bind 127.0.0.1

clean:
	rm -rf $(BUILD) build-release $(WEB_BUILD)
