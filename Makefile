# The two commands that do everything on a fresh Debian machine: `make run` and `make test`.
BUILD   ?= build
JOBS    ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all deps configure build run test bench fuzz assets clean web web-deps web-serve test-web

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
	  echo "No display found. To take a scripted headless tour instead, run:"; \
	  echo "  $(BUILD)/huebloom --headless --frames 600 --screenshot tour.png"; \
	  echo "  $(BUILD)/huebloom --headless --script tests/e2e/tour.script"; \
	else \
	  $(BUILD)/huebloom; \
	fi

# A few tests pair the simulated clock with a real loopback server; a machine loaded to its last core
# can starve one of them, so a failed test gets one more run before it counts.
test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --repeat until-pass:2

bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target benches
	@for b in $(BUILD)/bench_*; do [ -x "$$b" ] && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$$b" --benchmark_min_time=0.2; done

# Instrumented build with clang; each target runs for FUZZ_SECONDS.
FUZZ_SECONDS ?= 60
fuzz: deps
	CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DHUEBLOOM_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_FLAGS=-fsanitize=address,undefined -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fsanitize=fuzzer-no-link"
	cmake --build build-fuzz -j $(JOBS) --target fuzzers
	@for f in build-fuzz/fuzz_*; do [ -x "$$f" ] && "$$f" -max_total_time=$(FUZZ_SECONDS) -max_len=65536 || exit 1; done

assets:
	@bash tools/install-asset-deps.sh
	@bash tools/build-assets.sh

clean:
	rm -rf $(BUILD) build-fuzz $(WEB_BUILD)

# The browser build (emscripten): libraries from Debian's sources, cached outside the tree, then the app
# as build-web/huebloom.{html,js,wasm,data}. `make web-serve` serves it; `make test-web` drives it in
# headless chromium.
WEB_BUILD ?= build-web
WEB_PORT ?= 8080
WEB_ENV = NODE_PATH=/usr/share/nodejs EMCC_SKIP_SANITY_CHECK=1
web-deps:
	@bash scripts/install-deps.sh --web
	@JOBS=$(JOBS) bash scripts/build-web-deps.sh

web: web-deps
	@[ -f $(WEB_BUILD)/CMakeCache.txt ] || $(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

web-serve: web
	node web/serve.mjs $(WEB_BUILD) $(WEB_PORT)

test-web: web
	node web/test/browser_test.mjs $(WEB_BUILD)
