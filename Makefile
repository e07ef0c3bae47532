# Thin wrapper over the CMake presets.
.PHONY: play test build deps deps-test bench clean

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

bench: deps-test build
	./build/release/bench/zorbley_bench

deps:
	./scripts/install-deps.sh play

deps-test:
	./scripts/install-deps.sh test

clean:
	rm -rf build
