# Two entry points for a fresh machine: `make run` and `make test`.
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60

.PHONY: setup build run test bench package e2e fuzz clean

setup:
	@sh scripts/setup.sh

build: setup
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELVAN_TESTS=OFF
	cmake --build build/release -j $(JOBS)

run: build
	./build/release/zelvan

test: setup
	cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZELVAN_SANITIZE=ON
	cmake --build build/test -j $(JOBS)
	cd build/test && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ctest --output-on-failure -j $(JOBS)

bench: setup
	cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build build/bench -j $(JOBS)
	./build/bench/bench/zelvan_bench
	python3 bench/game_bench.py --game build/bench/zelvan --solve build/bench/tests/zelvan_solve

# The end-to-end run alone (real window under Xvfb).
e2e: setup
	cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZELVAN_SANITIZE=ON
	cmake --build build/test -j $(JOBS)
	cd build/test && ctest --output-on-failure -R '^e2e\.'

# Each fuzzer for FUZZ_SECONDS (clang; see fuzz/run.sh).
fuzz: setup
	FUZZ_SECONDS=$(FUZZ_SECONDS) JOBS=$(JOBS) bash fuzz/run.sh

package: build
	cd build/release && cpack -G DEB
	@ls build/release/*.deb

clean:
	rm -rf build
