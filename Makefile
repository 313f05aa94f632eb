# Entry points for a fresh machine: `make run` (build and play) and `make test` (what CI
# runs); `make package`, `make dist`, `make deb-source` and `make package-check` for
# releases; `make windows` (the Windows zip, cross-built) and `make test-windows` (its
# tests under Wine); `make web` (the game for a web page) and `make test-web` (played in
# a headless browser).
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
VERSION := $(shell sed -n 's/^project.Zelvan VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
DEB_VERSION := $(shell head -n 1 packaging/debian/changelog | cut -d ' ' -f 2 | tr -d '()')

# Package builds stamp their archives with the last commit's time (in an unpacked source
# tarball, without git, the changelog's), so that two builds give the same bytes.
ZELVAN_EPOCH = $(shell git log -1 --format=%ct 2>/dev/null || \
  date -d "$$(sed -n 's/^ -- .*>  //p' packaging/changelog | head -n 1)" +%s)
package dist deb-source package-check windows: export SOURCE_DATE_EPOCH ?= $(ZELVAN_EPOCH)

.PHONY: setup setup-run setup-test setup-windows build run test bench package dist deb-source package-check e2e audio-report screenshots fuzz windows test-windows setup-web web test-web clean

# Only what building and running need; the test tools come with `make test`.
setup-run:
	@sh scripts/setup.sh run

setup-test:
	@sh scripts/setup.sh test

setup-windows:
	@sh scripts/setup.sh windows

setup-web:
	@sh scripts/setup.sh web

setup: setup-test

# The release build is also the package build: installed under /usr, where the program
# looks for its data directory.
build: setup-run
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELVAN_TESTS=OFF \
	  -DZELVAN_BENCH=OFF -DCMAKE_INSTALL_PREFIX=/usr
	cmake --build build/release -j $(JOBS)

run: build
	./build/release/zelvan

test: setup-test
	cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZELVAN_SANITIZE=ON
	cmake --build build/test -j $(JOBS)
	cd build/test && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ctest --output-on-failure -j $(JOBS)

bench: setup-test
	cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build build/bench -j $(JOBS)
	./build/bench/bench/zelvan_bench
	python3 bench/game_bench.py --game build/bench/zelvan --solve build/bench/tests/zelvan_solve --markdown

# The end-to-end run alone (real window under Xvfb).
e2e: setup-test
	cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZELVAN_SANITIZE=ON
	cmake --build build/test -j $(JOBS)
	cd build/test && ctest --output-on-failure -R '^e2e\.'

# Loudness, loudness range, true peak, clipped samples and loop seams of every sound in the
# archive, and of the real mix of a scripted session (menu, a win, the finale, a loss)
# captured with SDL's disk driver under Xvfb.
audio-report: setup-test
	cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZELVAN_SANITIZE=ON
	cmake --build build/test -j $(JOBS) --target zelvan zelvan_solve zelvan_wait zelvan_audio_report
	ASAN_OPTIONS=detect_leaks=0 python3 tests/e2e/audio_mix.py --game build/test/zelvan \
	  --solve build/test/tests/zelvan_solve --report build/test/tools/zelvan_audio_report

# Each fuzzer for FUZZ_SECONDS (clang; see fuzz/run.sh).
fuzz: setup-test
	FUZZ_SECONDS=$(FUZZ_SECONDS) JOBS=$(JOBS) bash fuzz/run.sh

# Pictures of the real game full screen under Xvfb, photographed with F2: for the package
# (docs/screenshots/, 1920 x 1080) the main and start menus, a level in play and the
# level-finished panel; then every screen at 1024x768, 1920x1080, 2560x1440 and 3840x2160 in
# English, German and Polish and at 1920x1080 in the other five languages, into
# build/screenshots/SIZE/, with a contact sheet per size (build/screenshots/sheet-SIZE.png).
# SHOT_JOBS games run at once.
SHOT_JOBS ?= 3
screenshots: setup
	cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZELVAN_SANITIZE=ON
	cmake --build build/test -j $(JOBS) --target zelvan zelvan_solve zelvan_wait zelvan_bmp2png
	python3 scripts/screenshots.py --game build/test/zelvan --solve build/test/tests/zelvan_solve \
	  --bmp2png build/test/tools/zelvan_bmp2png --out docs/screenshots --size 1920x1080
	rm -rf build/screenshots
	python3 scripts/screenshots.py --game build/test/zelvan --solve build/test/tests/zelvan_solve \
	  --bmp2png build/test/tools/zelvan_bmp2png --out build/screenshots --matrix --jobs $(SHOT_JOBS)

# cpack's Debian generator also calls the file utility, so its set-up comes first, and
# alone: two apt-get runs at once would fight over the lock.
package:
	@sh scripts/setup.sh deb
	@$(MAKE) --no-print-directory build
	cd build/release && cpack -G DEB
	@ls build/release/*.deb

# Source tarball with the pinned asset sources inside: builds with the network off.
dist:
	sh scripts/dist.sh $(VERSION) build/zelvan-$(VERSION).tar.gz

# The Debian source package in build/deb-source/: the .dsc, the orig tarball of the
# committed tree, the two asset sources as component tarballs, packaging/debian as debian/.
deb-source:
	sh scripts/deb-source.sh $(VERSION) build/deb-source

# Everything a release needs checked (slow; needs root or sudo): every artefact built twice
# from scratch to the same bytes; lintian, AppStream and desktop-entry checks; the source
# package built offline in a clean Debian 12 chroot (twice), its lintian and autopkgtest;
# the user's .debs installed and started in a clean chroot; the offline build of the
# source tarball. The Windows zip is built twice too; its host build (the archives and
# icons it takes) is kept. See scripts/package-check.sh.
PACKAGE_FIRST := build/package-check-first
package-check:
	@sh scripts/setup.sh package
	rm -rf build/release build/deb-source $(WINDOWS_BUILD) $(PACKAGE_FIRST)
	$(MAKE) package dist deb-source windows
	mkdir -p $(PACKAGE_FIRST)
	cp build/release/*.deb build/zelvan-$(VERSION).tar.gz build/deb-source/* \
	  build/zelvan-$(VERSION)-win64.zip $(PACKAGE_FIRST)/
	rm -rf build/release build/deb-source $(WINDOWS_BUILD)
	$(MAKE) package dist deb-source windows
	JOBS=$(JOBS) sh scripts/package-check.sh $(VERSION) $(DEB_VERSION) $(PACKAGE_FIRST)

# The Windows zip, build/zelvan-VERSION-win64.zip: the libraries from Debian's sources
# (built once into ~/.cache/zelvan), the program cross-built with MinGW-w64, the archives,
# icons and the solver from the host test build.
WINDOWS_HOST := build/test
WINDOWS_BUILD := build/windows
windows: setup-windows
	cmake -S . -B $(WINDOWS_HOST) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZELVAN_SANITIZE=ON
	cmake --build $(WINDOWS_HOST) -j $(JOBS) --target zelvan zelvan_solve zelvan_wait zelvan_asset_archive \
	  zelvan_languages zelvan_icons
	prefix=$$(sh scripts/windows-libs.sh $(JOBS)) && \
	cmake -S . -B $(WINDOWS_BUILD) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DZELVAN_BENCH=OFF -DZELVAN_WIN64_PREFIX="$$prefix" \
	  -DZELVAN_HOST_BUILD=$(CURDIR)/$(WINDOWS_HOST)
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target zelvan_zip
	cp $(WINDOWS_BUILD)/zelvan-$(VERSION)-win64.zip build/
	@ls -l build/zelvan-$(VERSION)-win64.zip

# The unit tests built for Windows and the zip's end-to-end run, under Wine in Xvfb.
test-windows: windows
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target zelvan_tests
	python3 tests/windows/run_wine_tests.py --build $(WINDOWS_BUILD) --jobs $(JOBS)
	python3 tests/windows/run_wine_e2e.py --zip build/zelvan-$(VERSION)-win64.zip \
	  --linux-game $(WINDOWS_HOST)/zelvan --solve $(WINDOWS_HOST)/tests/zelvan_solve

# The web game, build/web/ (the page, zelvan.js, zelvan.wasm and the archives) and
# build/zelvan-VERSION-web.zip of it: the libraries from Debian's sources built with
# Debian's emscripten (once, into ~/.cache/zelvan), the archives from the host test build.
WEB_HOST := build/test
WEB_BUILD := build/web-build
# Debian's node takes Debian's acorn; emscripten's loader would fetch file paths.
WEB_ENV := NODE_PATH=/usr/share/nodejs NODE_OPTIONS=--no-experimental-fetch
web: setup-web
	cmake -S . -B $(WEB_HOST) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZELVAN_SANITIZE=ON
	cmake --build $(WEB_HOST) -j $(JOBS) --target zelvan_asset_archive zelvan_languages \
	  zelvan_solve
	prefix=$$(sh scripts/web-libs.sh $(JOBS)) && \
	$(WEB_ENV) PKG_CONFIG_LIBDIR="$$prefix/lib/pkgconfig" PKG_CONFIG_PATH= emcmake cmake -S . -B $(WEB_BUILD) \
	  -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELVAN_TESTS=OFF -DZELVAN_BENCH=OFF \
	  -DZELVAN_HARDENING=OFF -DZELVAN_WEB_PREFIX="$$prefix" \
	  -DZELVAN_HOST_BUILD=$(CURDIR)/$(WEB_HOST) && \
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS) --target zelvan_web_zip
	rm -rf build/web
	cp -r $(WEB_BUILD)/web build/web
	cp $(WEB_BUILD)/zelvan-$(VERSION)-web.zip build/
	@ls -l build/web build/zelvan-$(VERSION)-web.zip

# The page served on 127.0.0.1 and played in Debian's headless chromium through
# puppeteer-core (pinned in tests/web/package.json; npm installs it once, without a browser).
test-web: web
	cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --silent
	node tests/web/run_web.js --web build/web --solve $(WEB_HOST)/tests/zelvan_solve

clean:
	rm -rf build
