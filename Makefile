# The README's commands. Every target installs what a fresh Debian machine lacks first.
BUILD ?= build
SAN_BUILD ?= build-san
FUZZ_BUILD ?= build-fuzz
# The optimised build of the programs alone, for installing and packaging.
RELEASE_BUILD ?= build-release
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 30
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all deps build demo test test-sanitized fuzz bench release install package clean

all: build

deps:
	@bash scripts/install-deps

# The build tree of `make build`, `make test` and `make demo`.
CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHGEARS_WERROR=ON >/dev/null

build: deps
	@$(CONFIGURE)
	@cmake --build $(BUILD) -j $(JOBS)

# Only what the demo runs: the two programs and the board maker, no tests,
# and only the packages that building them takes.
demo:
	@bash scripts/install-deps --demo
	@$(CONFIGURE)
	@cmake --build $(BUILD) -j $(JOBS) --target hgears hgearlog hgears-mkboard
	@bash scripts/demo $(BUILD)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-sanitized: deps
	@cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DHGEARS_WERROR=ON -DHGEARS_SANITIZE=ON -DHGEARS_BENCH=OFF >/dev/null
	@cmake --build $(SAN_BUILD) -j $(JOBS)
	@cd $(SAN_BUILD) && ctest --output-on-failure -j $(JOBS)

fuzz: deps
	@CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHGEARS_WERROR=ON -DHGEARS_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@bash scripts/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS)

bench: build
	@bash scripts/bench $(BUILD)

release: deps
	@cmake -S . -B $(RELEASE_BUILD) -DCMAKE_BUILD_TYPE=Release -DHGEARS_TESTS=OFF -DHGEARS_BENCH=OFF >/dev/null
	@cmake --build $(RELEASE_BUILD) -j $(JOBS)

# hgears, hgearlog, their manual pages and the notes under PREFIX (DESTDIR in
# front, for staging).
install: release
	@DESTDIR="$(DESTDIR)" cmake --install $(RELEASE_BUILD) --prefix "$(PREFIX)"

# The Debian package, hatchgear_VERSION_ARCH.deb, in RELEASE_BUILD.
package: release
	@cd $(RELEASE_BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(FUZZ_BUILD) $(RELEASE_BUILD)
