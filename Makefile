# Brakkel: `make run` builds everything and starts the game, `make test`
# builds everything and runs every test. Both install the Debian packages
# they need first (as root, or through sudo).

SHELL  := /bin/bash
BUILD  ?= build
ASAN   ?= build-asan
FUZZB  ?= build-fuzz
WEB    ?= build-web
WEB_PORT ?= 8000
# Debian's emscripten optimises with Node modules from Debian's own folder.
EMSDK_ENV := NODE_PATH=/usr/share/nodejs
JOBS   ?= $(shell nproc)
SUDO   := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
GAME   := $(BUILD)/brakkel
FUZZ_TARGETS := fuzz_level fuzz_tips fuzz_playlist fuzz_demo fuzz_editor fuzz_save fuzz_link fuzz_pack
FUZZ_SMOKE_SECONDS ?= 20
FUZZ_SECONDS ?= 3600

.PHONY: all deps configure build data run test test-main test-sanitizers \
        fuzz-build fuzz-smoke fuzz bench bench-web web test-web serve-web clean

all: build data

deps:
	@missing="$$(tools/missing-packages)"; \
	if [ -n "$$missing" ]; then \
		echo "Installing:" $$missing; \
		$(SUDO) apt-get update && \
		DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y $$missing; \
	fi

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j $(JOBS)

data: build
	cmake --build $(BUILD) --target data

run: build data
	@if [ -x $(GAME) ]; then cd data && ../$(GAME); \
	else echo "The game program is not there yet; the engine and its tests are built."; fi

test: test-main test-web test-sanitizers fuzz-smoke

test-main: build data
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The engine and front-end tests again, built with AddressSanitizer and
# UndefinedBehaviorSanitizer (signed overflow included). Leak detection is
# off: the build lists each test program's tests by running it, and SDL keeps
# allocations of its own until exit.
test-sanitizers: deps data
	cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DBRAKKEL_SANITIZE=ON
	ASAN_OPTIONS=detect_leaks=0 cmake --build $(ASAN) -j $(JOBS)
	cd $(ASAN) && ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
		UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --output-on-failure -j $(JOBS) -L 'engine|frontend|editor|files|save|menu|links|packs'

# The browser build: a static site in $(WEB)/site, from the same sources
# and the data made above.
web: data
	$(EMSDK_ENV) emcmake cmake -S . -B $(WEB) -DCMAKE_BUILD_TYPE=Release \
		-DBRAKKEL_DESKTOP_BUILD=$(abspath $(BUILD))
	$(EMSDK_ENV) cmake --build $(WEB) -j $(JOBS)

test-web: web
	cd $(WEB) && ctest --output-on-failure

# The site served as README recommends a host to (gzip, cache headers); any
# static server will do, `python3 -m http.server` too.
serve-web: web
	@echo "Brakkel in a browser: http://127.0.0.1:$(WEB_PORT)/ (Ctrl+C stops)"
	/usr/bin/python3 tools/web_server.py $(WEB)/site --bind 127.0.0.1 --port $(WEB_PORT)

fuzz-build: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZB) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DBRAKKEL_FUZZ=ON -DBRAKKEL_GAME=ON -DBRAKKEL_TESTS=OFF
	cmake --build $(FUZZB) -j $(JOBS) --target $(FUZZ_TARGETS)

# A short run of every fuzz target over its committed corpus.
fuzz-smoke: fuzz-build
	@for t in $(FUZZ_TARGETS); do \
		name=$${t#fuzz_}; mkdir -p $(FUZZB)/corpus/$$name; \
		echo "fuzz smoke: $$t"; \
		$(FUZZB)/fuzz/$$t -max_total_time=$(FUZZ_SMOKE_SECONDS) -close_fd_mask=3 \
			-print_final_stats=1 $(FUZZB)/corpus/$$name fuzz/corpus/$$name 2>&1 \
			| grep -E 'stat::number_of_executed_units|ERROR|SUMMARY|Done' ; \
		test $${PIPESTATUS[0]} -eq 0 || exit 1; \
	done

# A long run of every fuzz target; findings land in build-fuzz/.
fuzz: fuzz-build
	@for t in $(FUZZ_TARGETS); do \
		name=$${t#fuzz_}; mkdir -p $(FUZZB)/corpus/$$name; \
		$(FUZZB)/fuzz/$$t -max_total_time=$(FUZZ_SECONDS) -close_fd_mask=3 -jobs=$(JOBS) \
			-artifact_prefix=$(FUZZB)/ $(FUZZB)/corpus/$$name fuzz/corpus/$$name || exit 1; \
	done

# Benchmarks, built optimised on their own; docs/performance.md says what the
# figures mean.
BENCHB ?= build-bench
bench: deps data
	cmake -S . -B $(BENCHB) -DCMAKE_BUILD_TYPE=Release -DBRAKKEL_BENCH=ON -DBRAKKEL_TESTS=OFF
	cmake --build $(BENCHB) -j $(JOBS)
	$(BENCHB)/bench/bench_engine
	@if [ -x $(BENCHB)/bench/bench_draw ]; then $(BENCHB)/bench/bench_draw; fi
	@if [ -x $(BENCHB)/bench/bench_editor ]; then $(BENCHB)/bench/bench_editor; fi
	@if [ -x $(BENCHB)/bench/bench_game ]; then $(BENCHB)/bench/bench_game; fi
	@if [ -f $(WEB)/site/loader.js ]; then /usr/bin/python3 bench/web_bench.py $(WEB)/site; \
	else echo "No browser build: make web, then make bench-web, measures it."; fi

bench-web: web
	/usr/bin/python3 bench/web_bench.py $(WEB)/site

# Installs the program, its data, menu entry, icons, metainfo, manual page
# and documents under PREFIX (DESTDIR is honoured); `cd build && cpack -G DEB`
# packs the same. Each install's list of files is kept in $(BUILD)/installed,
# one list for each destination, and `make uninstall` with the same PREFIX
# and DESTDIR removes exactly those files.
PREFIX ?= /usr/local
INSTALLED = $(BUILD)/installed/$$(printf '%s' "$(DESTDIR)$(PREFIX)" | md5sum | cut -c1-32).txt
.PHONY: install uninstall
install: build data
	cmake --install $(BUILD) --prefix "$(PREFIX)"
	mkdir -p $(BUILD)/installed && cp $(BUILD)/install_manifest.txt "$(INSTALLED)"

uninstall:
	sh packaging/uninstall.sh "$(INSTALLED)" "$(PREFIX)"
	rm -f "$(INSTALLED)"

clean:
	rm -rf $(BUILD) $(ASAN) $(FUZZB) $(BENCHB) $(WEB)
