# Brakkel: `make run` builds everything and starts the game, `make test`
# builds everything and runs every test. Both install the Debian packages
# they need first (as root, or through sudo).

BUILD  ?= build
JOBS   ?= $(shell nproc)
SUDO   := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
GAME   := $(BUILD)/brakkel

.PHONY: all deps configure build data run test clean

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

test: build data
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD)
