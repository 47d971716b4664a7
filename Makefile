# The README's commands. Everything the build and the tests need is installed by `make deps`.
PACKAGES := cmake g++ make pkg-config libsdl2-dev libsdl2-ttf-dev libbox2d-dev libsqlite3-dev libx11-dev \
            libpng-dev fonts-dejavu-core googletest libgtest-dev libbenchmark-dev python3 locales \
            desktop-file-utils appstream xvfb xdotool
# What building the Debian package needs besides: dpkg-shlibdeps and the file type reader CPack uses.
PACKAGE_PACKAGES := dpkg-dev file
JOBS ?= $(shell nproc)
BUILD_TYPE ?= release
PRESET ?= $(if $(CI),ci,$(BUILD_TYPE))
BUILD_DIR := build/$(PRESET)

.PHONY: all deps build run test package package-test install bench balance reliability soak fuzz fuzz-deps format format-check layers clean \
        web-deps web web-test

all: build

# Installs the Debian packages named in $(1) that are missing.
define install_packages
	@missing=""; \
	for p in $(1); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -z "$$missing" ]; then echo "deps: everything is installed"; \
	elif [ "$$(id -u)" = "0" ]; then \
	  echo "deps: installing$$missing"; \
	  export DEBIAN_FRONTEND=noninteractive; \
	  apt-get update -qq && apt-get install -y -qq --no-install-recommends $$missing; \
	else \
	  echo "deps: missing packages; run: sudo apt-get install$$missing"; exit 1; \
	fi
endef

deps:
	$(call install_packages,$(PACKAGES))

build: deps
	cmake --preset $(PRESET) >/dev/null
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/tobin $(ARGS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# The Debian package, build/PRESET/tobin-to-mars_VERSION_ARCH.deb (its dependencies read off the binary).
package: build
	$(call install_packages,$(PACKAGE_PACKAGES))
	cmake --build $(BUILD_DIR) --target package

# The package extracted into a scratch root and its game run from there (as CI does).
package-test: package
	bash tests/install/package.sh $$(ls -t $(BUILD_DIR)/tobin-to-mars_*.deb | head -1) .

# Installs into PREFIX (default /usr/local) without a package.
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

bench: build
	./$(BUILD_DIR)/tobin --bench

# The kill test at full length (CTest runs 40 of these kills).
KILLS ?= 400
reliability: build
	python3 tests/reliability/killtest.py ./$(BUILD_DIR)/tobin --kills $(KILLS) --jobs $(JOBS)

# libFuzzer over the script parser, the store's number texts, the load of a random store file and
# the replay of a random recording, each for FUZZ_SECONDS, with the address and undefined-behaviour
# sanitizers. Fails on any crash,
# hang (10 s for one input) or sanitizer report; the input that found it is kept in
# build/fuzz/run/TARGET/findings/ and belongs in the unit tests as a regression case. (The fuzz preset
# leaves out UBSan's "function" check: with coverage on, clang 14 cannot compile coroutines with it.)
FUZZ_PACKAGES := cmake make pkg-config clang-14 libclang-rt-14-dev libsdl2-dev libsdl2-ttf-dev libbox2d-dev \
                 libsqlite3-dev libpng-dev fonts-dejavu-core
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := script_parser number_texts store_load recording_load
fuzz-deps:
	$(call install_packages,$(FUZZ_PACKAGES))

fuzz: fuzz-deps
	cmake --preset fuzz >/dev/null
	cmake --build build/fuzz -j $(JOBS)
	@for t in $(FUZZ_TARGETS); do bash tests/fuzz/run.sh $$t $(FUZZ_SECONDS) || exit 1; done
	@echo "fuzz: every target ran clean for $(FUZZ_SECONDS) s"

# 1000 headless days: memory, scene objects and day length must stay flat.
DAYS ?= 1000
soak: build
	python3 tests/reliability/soak.py ./$(BUILD_DIR)/tobin --days $(DAYS)

# The autopilot's three strategies on ten seeds each: days to Mars, day-one pay, unbought upgrades.
balance: build
	python3 tools/balance.py ./$(BUILD_DIR)/tobin --jobs $(JOBS)
	@echo
	python3 tools/first_levels.py ./$(BUILD_DIR)/tobin --jobs $(JOBS)

# One style for the whole tree (.clang-format); CI fails on a file that does not follow it.
format:
	$(call install_packages,clang-format)
	clang-format -i $$(git ls-files '*.cpp' '*.h')

format-check:
	$(call install_packages,clang-format)
	clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.h')
	@echo "format-check: every source file follows .clang-format"

# The layers keep their includes apart: game/ sees no SDL, Box2D, SQLite or libpng; platform/ sees
# nothing of game/; SDL headers only in the backend folders and window/ (tools/check_layers.sh).
layers:
	bash tools/check_layers.sh

# The web page in build/web: Emscripten (Debian's), with SDL2, FreeType, SDL2_ttf and Box2D built from
# Debian's source packages into build/web-deps (once; kept for later runs). Debian's Emscripten runs
# its tools with node, which finds Debian's JavaScript modules on NODE_PATH.
WEB_ENV := NODE_PATH=/usr/share/nodejs$(if $(NODE_PATH),:$(NODE_PATH))
web-deps:
	bash web/deps.sh

web: web-deps
	JOBS=$(JOBS) bash web/build-libs.sh
	$(WEB_ENV) emcmake cmake -S . -B build/web-build -DCMAKE_BUILD_TYPE=Release \
	  -DTOBIN_WEB_PREFIX=$(CURDIR)/build/web-deps/prefix >/dev/null
	$(WEB_ENV) cmake --build build/web-build -j $(JOBS)
	@echo "web: the page is in build/web; serve it with: python3 -m http.server 8000 --bind 127.0.0.1 -d build/web"

# The page in Debian's chromium, headless at 640 x 1136 (tests/web/webtest.mjs).
web-test: web
	node tests/web/webtest.mjs build/web build/web-test

clean:
	rm -rf build
