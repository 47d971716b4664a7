# The README's commands. Everything the build and the tests need is installed by `make deps`.
PACKAGES := cmake g++ make pkg-config libsdl2-dev libsdl2-ttf-dev libbox2d-dev libsqlite3-dev \
            libpng-dev fonts-dejavu-core googletest libgtest-dev libbenchmark-dev python3
JOBS ?= $(shell nproc)
BUILD_TYPE ?= release
PRESET ?= $(if $(CI),ci,$(BUILD_TYPE))
BUILD_DIR := build/$(PRESET)

.PHONY: all deps build run test bench reliability soak fuzz fuzz-deps format clean

all: build

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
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

build: deps
	cmake --preset $(PRESET) >/dev/null
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/tobin $(ARGS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

bench: build
	./$(BUILD_DIR)/tobin --bench

# The kill test at full length (CTest runs 40 of these kills).
KILLS ?= 400
reliability: build
	python3 tests/reliability/killtest.py ./$(BUILD_DIR)/tobin --kills $(KILLS) --jobs $(JOBS)

# 1000 headless days: memory, scene objects and day length must stay flat.
DAYS ?= 1000
soak: build
	python3 tests/reliability/soak.py ./$(BUILD_DIR)/tobin --days $(DAYS)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
