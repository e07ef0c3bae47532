# SPDX-License-Identifier: GPL-2.0-or-later
# Thin wrapper over the CMake presets. Only `make deps*` install packages (make play runs
# `make deps` first when a package is missing); the other targets never call apt.
.PHONY: play build test deps deps-test deps-package bench fuzz clean install uninstall package format \
        test-main test-clang test-packages dist test-clean-room

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local

play:
	@./scripts/install-deps.sh --check play || $(MAKE) deps
	$(MAKE) build
	./build/release/zorbley

# The program and its SDL module only: no tests, no benchmarks.
build:
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target zorbley

# Everything CI runs. The clang build is compiled beside the other stages at the idle
# priority (chrt --idle): it takes only the CPU they leave idle (the browsers, wine, apt, the
# last tests of a run), so it slows no test. Each command's output is printed whole when it ends.
test: deps-test
	./scripts/spdx.py --check
	./scripts/format.sh --check
	$(MAKE) -j2 --output-sync=line test-main test-clang CLANG_PRIORITY='$(IDLE_PRIORITY)'

# The idle scheduling priority, or the lowest nice value where the system refuses it (a
# container's seccomp profile may).
IDLE_PRIORITY = $(shell chrt --idle 0 true 2>/dev/null && echo chrt --idle 0 || echo nice -n 19)

# Every stage of make test but the clang build, one after the other.
test-main:
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	ctest --preset release
	cmake --preset sanitize
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize
	$(MAKE) test-web
	$(MAKE) fuzz
	$(MAKE) test-packages
	$(MAKE) test-windows

# Applies the house style (.clang-format) to every C++ source.
format:
	./scripts/format.sh

# A packager's build with clang and every option at its default (warnings not errors): the
# program, and the unit tests run once.
CLANG_UNIT_TESTS = console_tests game_tests session_tests drills_tests info_tests render/render_tests \
                   platform/terminal/platform_terminal_tests \
                   platform/audio/platform_audio_tests platform/clock/platform_clock_tests
CLANG_PRIORITY ?=
test-clang:
	CXX=clang++ cmake -S . -B build/clang -G Ninja -DCMAKE_BUILD_TYPE=Release
	$(CLANG_PRIORITY) cmake --build build/clang -j $(JOBS) --target zorbley $(notdir $(CLANG_UNIT_TESTS))
	for t in $(CLANG_UNIT_TESTS); do ./build/clang/tests/$$t --gtest_brief=1 || exit 1; done

# The source package and the packages built as a packager does (GCC, default options, Debian's
# flags; their tests have just run above), checked with lintian (the .changes brings the .dsc
# and every .deb), unpacked, and where root installed and purged, and tried by autopkgtest
# with debian/tests (as root: it installs them, and they are purged after).
test-packages:
	DEB_BUILD_OPTIONS=nocheck $(MAKE) package
	lintian --fail-on error,warning --pedantic --display-info build/deb/*.changes
	./tests/install/package_test.sh build/deb
	./tests/install/autopkgtest.sh build/deb

# Every fuzz target for FUZZ_SECONDS seconds (clang, libFuzzer; see fuzz/run.sh).
FUZZ_SECONDS ?= 60
fuzz: deps-test
	./fuzz/run.sh $(FUZZ_SECONDS)

# Google Benchmark figures (see the README); the terminal's own figures: bench/platform/run.sh.
bench: deps-test
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)
	./build/bench/bench/zorbley_bench

deps:
	./scripts/install-deps.sh play

deps-test:
	./scripts/install-deps.sh test

deps-package:
	./scripts/install-deps.sh package

clean:
	rm -rf build

# Installs the program, its SDL module, the manual page, README, COPYING, the desktop entry
# and the icons under PREFIX (default /usr/local; the program in PREFIX/bin); DESTDIR=dir
# stages them under dir. Configures and builds only when needed, so that `sudo make install`
# after `make build` leaves the build tree alone.
install:
	[ -f build/release/build.ninja ] || cmake --preset release
	cmake --build --preset release -j $(JOBS) --target zorbley
	cmake --install build/release --prefix "$(PREFIX)"

# Removes what the last `make install` put in place (build/release/install_manifest.txt).
uninstall:
	cmake -DMANIFEST=build/release/install_manifest.txt -P cmake/uninstall.cmake

# The release tarball build/dist/zorbley-<version>.tar.gz: the tracked files (as they are in the
# work tree) without debian/, the same bytes from the same files (scripts/dist.sh).
VERSION := $(shell ./scripts/dist.sh version)
DIST = build/dist/zorbley-$(VERSION).tar.gz
dist:
	./scripts/dist.sh tarball $(DIST)

# The Debian source package (3.0 (quilt), over the release tarball as zorbley_<version>.orig.tar.gz)
# and the packages zorbley and zorbley-sdl, built with debhelper from the tarball unpacked in
# build/deb/ with debian/ beside it (so the work tree stays clean). dpkg-checkbuilddeps names
# any missing build dependency (make deps-package installs them). DEB_BUILD_OPTIONS=nocheck
# skips the tests.
DEB_DIR = build/deb
DEB_SOURCE = $(DEB_DIR)/zorbley-$(VERSION)
package: dist
	rm -rf $(DEB_DIR)
	mkdir -p $(DEB_DIR)
	cp $(DIST) $(DEB_DIR)/zorbley_$(VERSION).orig.tar.gz
	tar -xzf $(DIST) -C $(DEB_DIR)
	./scripts/dist.sh debian $(DEB_SOURCE)
	cd $(DEB_SOURCE) && dpkg-buildpackage -uc -us -J$(JOBS)
	rm -rf $(DEB_SOURCE)
	@ls $(DEB_DIR)/*.dsc $(DEB_DIR)/*.deb

# The README's package commands in a minimal Debian 12 made by mmdebstrap from this machine's apt
# sources: make deps-package as root, make package as a plain user (root; not in make test).
test-clean-room:
	./tests/install/clean_room.sh . $(JOBS)
.PHONY: web web-serve test-web deps-web deps-web-test

# The game as a static web page in build/web/site/: the same CMake project configured with
# Debian's emscripten; nothing is downloaded. Its optimiser needs Debian's Node.js modules.
WEB_ENV = NODE_PATH=/usr/share/nodejs
web: deps-web
	[ -f build/web/build.ninja ] || \
	  $(WEB_ENV) emcmake cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=Release
	$(WEB_ENV) cmake --build build/web -j $(JOBS)

# Serves the page on http://127.0.0.1:8080/; WEB_HOST=0.0.0.0 serves it to the local network
# too, WEB_PORT=n on another port. Offline use and installing need localhost or HTTPS.
WEB_HOST ?= 127.0.0.1
WEB_PORT ?= 8080
web-serve: web
	node web/tools/serve.mjs build/web/site $(WEB_PORT) $(WEB_HOST)

# The game's unit tests built by emscripten and run under Node.js, and the page's tests in
# headless Chromium (Debian's), driven by playwright-core from npm.
test-web: deps-web-test web
	$(WEB_ENV) cmake --build build/web -j $(JOBS) --target zorbley_web_tests
	ctest --test-dir build/web -j $(JOBS) --output-on-failure

deps-web:
	./scripts/install-deps.sh web

deps-web-test:
	./scripts/install-deps.sh web-test

.PHONY: windows windows-zip test-windows

# The game for the Windows console, cross-built with Debian's mingw-w64 into
# build/windows/zorbley.exe (static: no DLL beside it), and its zip for Windows players.
WINDOWS_DIR = build/windows
windows:
	[ -f $(WINDOWS_DIR)/build.ninja ] || cmake -S . -B $(WINDOWS_DIR) -G Ninja \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release -DZORBLEY_WERROR=ON
	cmake --build $(WINDOWS_DIR) -j $(JOBS) --target zorbley

windows-zip: windows
	./scripts/windows-zip.sh $(WINDOWS_DIR)

# The game's unit tests cross-built and run under wine, and a game played under wine in tmux.
test-windows:
	./tests/windows/run.sh $(WINDOWS_DIR) $(JOBS)
