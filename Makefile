# Front door: `make run` and `make test` are all a fresh machine needs;
# `make install`, `make uninstall` and `make deb` put the program on it.
BUILD := build
SANITIZED := build-sanitize
TSAN_BUILD := build-tsan
FUZZ_BUILD := build-fuzz
FUZZ_SECONDS ?= 60
JOBS := $(shell nproc)
PREFIX ?= /usr/local

.PHONY: all program run test sanitized tsan tools package-tools install uninstall deb bench fuzz clean

all: $(BUILD)/build.ninja
	cmake --build $(BUILD) --parallel $(JOBS)

# The program alone, without the tests and benchmarks.
program: $(BUILD)/build.ninja
	cmake --build $(BUILD) --parallel $(JOBS) --target tallox

$(BUILD)/build.ninja: CMakeLists.txt
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release

run: program
	$(BUILD)/tallox README.md

# The program and its manual page under $(DESTDIR)$(PREFIX).
install: program
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

uninstall: program
	DESTDIR="$(DESTDIR)" cmake -DBUILD_DIR=$(BUILD) -DPREFIX="$(PREFIX)" -P cmake/uninstall.cmake

# A Debian package in $(BUILD), its dependencies computed by dpkg-shlibdeps.
deb: package-tools program
	cd $(BUILD) && cpack -G DEB

# Every test twice: optimised, and with AddressSanitizer and UndefinedBehaviorSanitizer;
# the counting tests a third time under ThreadSanitizer.
test: tools all sanitized tsan
	cd $(BUILD) && ctest --output-on-failure --timeout 900
	cd $(SANITIZED) && ctest --output-on-failure --timeout 1800

# The counting tests once more under ThreadSanitizer; any report fails them.
tsan:
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALLOX_TSAN=ON >/dev/null
	cmake --build $(TSAN_BUILD) --parallel $(JOBS) --target counting_tests
	TSAN_OPTIONS=halt_on_error=1 $(TSAN_BUILD)/counting_tests

sanitized:
	cmake -S . -B $(SANITIZED) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALLOX_SANITIZE=ON >/dev/null
	cmake --build $(SANITIZED) --parallel $(JOBS)

# Each libFuzzer target that CMake lists, for FUZZ_SECONDS, from its corpus.
fuzz:
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALLOX_FUZZ=ON >/dev/null
	cmake --build $(FUZZ_BUILD) --parallel $(JOBS)
	for fuzzer in $(FUZZ_BUILD)/fuzz_*; do \
	  target=$${fuzzer##*/fuzz_} && \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$target && \
	  $(FUZZ_BUILD)/fuzz_$$target -max_total_time=$(FUZZ_SECONDS) -max_len=512 $(CURDIR)/$(FUZZ_BUILD)/corpus/$$target $(CURDIR)/fuzz/corpus/$$target || exit 1; \
	done

# The terminal tests drive the program in tmux; the manual page test runs
# groff; the package test needs dpkg-shlibdeps.
tools: package-tools
	@command -v tmux >/dev/null || (apt-get update -qq && apt-get install -y -qq tmux >/dev/null)
	@command -v groff >/dev/null || (apt-get update -qq && apt-get install -y -qq groff-base >/dev/null)
	@test -e /usr/include/simde/x86/avx512.h || (apt-get update -qq && apt-get install -y -qq libsimde-dev >/dev/null)

package-tools:
	@command -v dpkg-shlibdeps >/dev/null || (apt-get update -qq && apt-get install -y -qq dpkg-dev >/dev/null)

bench: all
	$(BUILD)/count_kernel_bench --benchmark_min_time=0.5
	bench/compare.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(SANITIZED) $(TSAN_BUILD) $(FUZZ_BUILD)
