# The two commands of the README: `make run` and `make test`.
BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=

.PHONY: run test build deps bench clean sanitize fuzz install package

deps:
	@scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/coursebook --content content $(ARGS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

bench: build
	$(BUILD_DIR)/coursebook_bench

# Installs into PREFIX (under DESTDIR when it is set): the program, the sample pack, the
# desktop entry, the icon, the manual page and the copyright file.
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# The .deb, in $(BUILD_DIR): `sudo apt install ./$(BUILD_DIR)/coursebook_*.deb`.
package: build
	cd $(BUILD_DIR) && cpack -G DEB

# AddressSanitizer and UndefinedBehaviorSanitizer over the unit tests, the e2e scripts and the
# fuzz replays, in a build folder of their own. Any report fails its test.
SANITIZE_DIR ?= build-sanitize
SANITIZE_ENV = ASAN_OPTIONS=detect_leaks=1:strict_init_order=1:check_initialization_order=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/fuzz/lsan-third-party.supp:print_suppressions=0

sanitize: deps
	@cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCOURSEBOOK_SANITIZE=ON >/dev/null
	@$(SANITIZE_ENV) cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && $(SANITIZE_ENV) ctest --output-on-failure -j $(JOBS)

# libFuzzer over every harness in fuzz/ (clang): FUZZ_SECONDS per target on FUZZ_JOBS processes.
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 2
fuzz: deps
	@FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_JOBS=$(FUZZ_JOBS) FUZZ_BUILD_JOBS=$(JOBS) fuzz/run

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) build-fuzz
