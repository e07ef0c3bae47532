# Thin wrapper over the CMake presets.
.PHONY: play test build deps deps-test bench fuzz clean

JOBS ?= $(shell nproc 2>/dev/null || echo 2)

play: deps build
	./build/release/zorbley

build:
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

test: deps-test
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	ctest --preset release
	cmake --preset sanitize
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize
	$(MAKE) test-web
	$(MAKE) fuzz

# Every fuzz target for FUZZ_SECONDS seconds (clang, libFuzzer; see fuzz/run.sh).
FUZZ_SECONDS ?= 60
fuzz: deps-test
	./fuzz/run.sh $(FUZZ_SECONDS)

bench: deps-test build
	./build/release/bench/zorbley_bench

deps:
	./scripts/install-deps.sh play

deps-test:
	./scripts/install-deps.sh test

clean:
	rm -rf build

.PHONY: install package deps-package

# Installs the program, its manual page and the README under PREFIX (default /usr/local);
# DESTDIR=dir stages them under dir for a packager. Configures and builds only when needed,
# so that `sudo make install` after `make build` leaves the build tree alone.
install: deps
	[ -f build/release/build.ninja ] || cmake --preset release
	cmake --build --preset release -j $(JOBS)
	cmake --install build/release $(if $(PREFIX),--prefix "$(PREFIX)")

# Builds the Debian package build/release/zorbley_<version>_<arch>.deb.
package: deps-package build
	cd build/release && cpack -G DEB

deps-package:
	./scripts/install-deps.sh package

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
