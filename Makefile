# Builds, runs and tests the program; every target first installs the Debian
# packages it needs that are missing (scripts/setup GROUP; see the README).
BUILD ?= build
WERROR ?= OFF
CMAKE_FLAGS ?=
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all setup configure build run test test-arm64 bench install uninstall package package-arm64 clean \
	web serve test-web

all: build

# What building and testing need; the package test's tools are optional: without
# them that test is skipped, the others run.
setup:
	@scripts/setup build
	@scripts/setup --optional package

configure:
	@scripts/setup build
	@cmake -S . -B $(BUILD) -DZANTIRO_WERROR=$(WERROR) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j$$(nproc)

run: build
	./$(BUILD)/zantiro

test: setup build
	ctest --test-dir $(BUILD) --output-on-failure -j$$(nproc)

# The arm64 build, cross-compiled and run under qemu-aarch64: the unit tests
# that need no window, then records, texts and pictures compared byte for byte
# with this machine's build.
test-arm64: build
	@scripts/setup arm64
	@cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
		-DZANTIRO_WERROR=$(WERROR) -DZANTIRO_BENCH=OFF >/dev/null
	@cmake --build build-arm64 -j$$(nproc) --target zantiro zantiro_geometry_tests zantiro_tests
	ctest --test-dir build-arm64 --output-on-failure -j$$(nproc) -L unit
	tests/arm64/compare.sh $(BUILD)/zantiro build-arm64/zantiro

bench: configure
	@scripts/setup bench
	@cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build build-release -j$$(nproc) --target zantiro_bench zantiro_threads_bench zantiro window_grab
	@cmake -S . -B build-release-soft -DCMAKE_BUILD_TYPE=Release -DZANTIRO_SOFT_EXTENDED=ON >/dev/null
	@cmake --build build-release-soft -j$$(nproc) --target zantiro_bench
	@if command -v emcc >/dev/null && command -v node >/dev/null; then \
		NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
			-DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DZANTIRO_BENCH=OFF >/dev/null && \
		NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) -j8 --target zantiro_web_pass_timing >/dev/null; fi
	@if command -v chromium >/dev/null; then \
		(cd tests/web && { [ -d node_modules/puppeteer-core ] || npm ci --no-audit --no-fund --loglevel=error; }) || true; fi
	./build-release/bench/zantiro_bench --soft-bench=build-release-soft/bench/zantiro_bench \
		$$([ -f $(WEB_BUILD)/zantiro_web_pass_timing.js ] && echo --web-bench=$(WEB_BUILD)/zantiro_web_pass_timing.js \
			--web-driver=bench/web/pass_browser.js)
	./build-release/bench/zantiro_threads_bench
	@c++ -O2 -std=c++20 bench/tools/frame_probe.cpp $$(pkg-config --cflags --libs x11 xtst) \
		-o build-release/frame_probe
	bench/display_figures.sh build-release/zantiro build-release/frame_probe build-release/tests/window_grab
	bench/drag_figures.sh build-release/zantiro build-release/tests/window_grab
	@if [ -f $(WEB_BUILD)/zantiro_web_pass_timing.js ] && command -v chromium >/dev/null; then \
		NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) -j8 --target zantiro >/dev/null && \
		(cd tests/web && { [ -d node_modules/puppeteer-core ] || npm ci --no-audit --no-fund --loglevel=error; }) && \
		node bench/web/drag_frame.js $(WEB_BUILD); fi

# Installs under PREFIX, inside DESTDIR when one is given (staged installs).
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# Removes the files the last install recorded, then each folder they were in
# that is left empty, and its parents while they are, up to the prefix. The
# record has no DESTDIR: give the install's.
uninstall:
	@[ -f $(BUILD)/install_manifest.txt ] || { echo "uninstall: no $(BUILD)/install_manifest.txt" >&2; exit 1; }
	sed 's|^|$(DESTDIR)|' $(BUILD)/install_manifest.txt | xargs -r -d '\n' rm -f --
	@sed 's|^|$(DESTDIR)|' $(BUILD)/install_manifest.txt | while IFS= read -r file; do \
		dir=$$(dirname "$$file"); \
		while [ "$$dir" != "$(DESTDIR)$(PREFIX)" ] && [ "$$dir" != / ] && rmdir -- "$$dir" 2>/dev/null; do \
			dir=$$(dirname "$$dir"); \
		done; \
	done

# The Debian package, built with Debian's hardening flags in its own folder
# and left there: build-package/zantiro_<version>_<arch>.deb.
package:
	@scripts/setup build package
	packaging/build-deb build-package

# The same package for arm64: build-package-arm64/zantiro_<version>_arm64.deb.
package-arm64:
	@scripts/setup build package arm64
	packaging/build-deb build-package-arm64 arm64

# The program in a web page (emscripten): build-web/index.html, zantiro.js, zantiro.wasm.
WEB_BUILD ?= build-web
PORT ?= 8000
web:
	@scripts/setup web
	@NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DZANTIRO_WERROR=$(WERROR) \
		-DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DZANTIRO_BENCH=OFF >/dev/null
	@NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) -j8

# The page's tests: the unit tests under node, then the sessions in headless
# Chromium against the native build.
test-web: web build
	@NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) -j8 --target zantiro_web_geometry_tests zantiro_web_unit_tests
	ctest --test-dir $(WEB_BUILD) --output-on-failure -j8
	@cd tests/web && npm ci --no-audit --no-fund --loglevel=error
	@cmake -S . -B $(BUILD) -DZANTIRO_WEB_BUILD=$(abspath $(WEB_BUILD)) >/dev/null
	@cmake --build $(BUILD) -j8 --target native_reference
	ctest --test-dir $(BUILD) --output-on-failure -R '^web_'

# Only the page's own files are served (host/web/serve.py): the build folder's
# other files stay private.
serve: web
	@python3 host/web/serve.py $(WEB_BUILD) $(PORT)

clean:
	rm -rf $(BUILD) build-release build-release-soft build-package build-arm64 build-package-arm64 $(WEB_BUILD)
