# The two commands that do everything on a fresh Debian machine: `make run` and `make test`.
BUILD   ?= build
JOBS    ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all deps configure build run test format-check bench deb test-package test-kids fuzz fuzz-build fuzz-smoke soak test-sanitize assets clean web web-kids web-deps web-serve test-web bench-web

all: build

deps:
	@bash scripts/install-deps.sh

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

configure: deps $(BUILD)/CMakeCache.txt

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display found. To run headless instead (as in the README):"; \
	  echo '  $(BUILD)/huebloom --headless --frames 60                        # SDL dummy drivers, software renderer'; \
	  echo '  $(BUILD)/huebloom --headless --scene dev.Widgets --screenshot out.png'; \
	  echo '  $(BUILD)/huebloom --headless --fixed-dt 0.0166667 --data-dir "$$(mktemp -d)" --script tests/e2e/tour.script'; \
	else \
	  $(BUILD)/huebloom; \
	fi

# No retries: a test that fails once is a failure, so that a flaky one shows.
test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The house style (.clang-format): lists each file clang-format would change, and fails if any.
FORMAT_SOURCES = $(shell find src bench fuzz tests -name '*.cpp' -o -name '*.h' | sort)
format-check: deps
	@clang-format-14 --dry-run -Werror $(FORMAT_SOURCES) && echo "format-check: $(words $(FORMAT_SOURCES)) files keep the house style"

bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target benches
	@for b in $(BUILD)/bench_*; do [ -x "$$b" ] && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$$b" --benchmark_min_time=0.2; done

# Instrumented build with clang (its own folder, build-fuzz); each target runs for FUZZ_SECONDS from
# its seed corpus fuzz/corpus/<name> (new inputs go to a scratch folder, the seeds stay as they are).
# Any finding (crash, leak, sanitizer report, time-out) stops with a failure.
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 8
fuzz-build: deps
	CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DHUEBLOOM_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_FLAGS=-fsanitize=address,undefined -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fsanitize=fuzzer-no-link -fno-sanitize-recover=undefined"
	cmake --build build-fuzz -j $(FUZZ_JOBS) --target fuzzers

fuzz: fuzz-build
	@bash scripts/fuzz-run.sh build-fuzz $(FUZZ_SECONDS)

# CI's short run: every target for 30 s on its seeds.
fuzz-smoke: fuzz-build
	@bash scripts/fuzz-run.sh build-fuzz 30

# One simulated hour of random input through the real app; reports peak memory per ten minutes.
soak: build
	@python3 scripts/soak.py $(BUILD)/huebloom

# The whole test suite under ASan and UBSan, in its own folder. The crash-report death tests are left
# out: the sanitizers take over the fatal signals those tests raise.
test-sanitize: deps
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer" \
	  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
	cmake --build build-sanitize -j $(JOBS)
	cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS) \
	  -E CrashReportsDeathTest

# A Debian package of the app (build-deb/huebloom_<version>_<arch>.deb), checked with
# desktop-file-validate, appstreamcli and lintian; `make test-package` also installs it with apt, runs
# it from the installed paths and removes it (it changes this machine's packages: not part of `make test`).
deb:
	@bash scripts/install-deps.sh --package
	@JOBS=$(JOBS) bash scripts/make-deb.sh

test-package:
	@bash scripts/install-deps.sh --package
	@JOBS=$(JOBS) bash scripts/test-package.sh

# The children's build (-DHUEBLOOM_KIDS=ON, build-kids/): no service address in the binary and no
# network connection while every mode is walked.
test-kids: deps
	@JOBS=$(JOBS) bash scripts/test-kids.sh

assets:
	@bash tools/install-asset-deps.sh
	@bash tools/build-assets.sh

clean:
	rm -rf $(BUILD) build-fuzz build-sanitize $(WEB_BUILD)

# The browser build (emscripten): libraries from Debian's sources, cached outside the tree, then the app
# as build-web/huebloom.{html,js,wasm,data} with a brotli and a gzip copy of each. `make web-serve`
# serves it; `make test-web` tests the server, then drives the app in headless chromium and kills
# that browser while it saves.
WEB_BUILD ?= build-web
WEB_PORT ?= 8080
WEB_ENV = NODE_PATH=/usr/share/nodejs EMCC_SKIP_SANITY_CHECK=1
web-deps:
	@bash scripts/install-deps.sh --web
	@JOBS=$(JOBS) bash scripts/build-web-deps.sh

KIDS ?= OFF
web: web-deps
	@[ -f $(WEB_BUILD)/CMakeCache.txt ] || $(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DHUEBLOOM_KIDS=$(KIDS)
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)
	node web/compress.mjs $(WEB_BUILD)

# The children's preset of the browser build: every outward service off (build-web-kids/).
web-kids:
	@$(MAKE) --no-print-directory web WEB_BUILD=build-web-kids KIDS=ON

web-serve: web
	node web/serve.mjs $(WEB_BUILD) $(WEB_PORT)

test-web: web
	node --test web/test/serve_test.mjs
	node web/test/browser_test.mjs $(WEB_BUILD)
	node web/test/import_test.mjs $(WEB_BUILD)
	node web/test/persist_test.mjs $(WEB_BUILD)
	node web/test/pwa_test.mjs $(WEB_BUILD)

# The longest frame of app work in a scripted brush session in headless chromium (a measurement).
bench-web: web
	node web/test/brush_frames.mjs $(WEB_BUILD)
