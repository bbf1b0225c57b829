# Front door: `make run` and `make test` are all a fresh machine needs;
# `make install`, `make uninstall` and `make deb` put the program on it.
BUILD := build
SANITIZED := build-sanitize
TSAN_BUILD := build-tsan
WINDOWS := build-windows
FUZZ_BUILD := build-fuzz
FUZZ_SECONDS ?= 60
JOBS := $(shell nproc)
PREFIX ?= /usr/local
# wine for the Windows build's tests: a private prefix beside the .exe.
WINE_ENV := WINEPREFIX=$(CURDIR)/$(WINDOWS)/wine-prefix WINEDEBUG=-all
# Gets a package when its command is missing.
need = command -v $(1) >/dev/null || (apt-get update -qq && apt-get install -y -qq $(2) >/dev/null)

.PHONY: all program run test sanitized tsan windows wine-start tools package-tools install uninstall deb bench fuzz clean

all: $(BUILD)/build.ninja
	cmake --build $(BUILD) --parallel $(JOBS)

# The program alone, without the tests and benchmarks.
program: $(BUILD)/build.ninja
	cmake --build $(BUILD) --parallel $(JOBS) --target tallox

$(BUILD)/build.ninja: CMakeLists.txt
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALLOX_WINDOWS_EXE=$(CURDIR)/$(WINDOWS)/tallox.exe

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
# the counting tests a third time under ThreadSanitizer; then the Windows
# build's tests under wine (the whole-program and console ones run from
# $(BUILD)). One wineserver serves the run and is stopped at its end.
test: tools all sanitized tsan windows
	@$(MAKE) --no-print-directory wine-start
	@status=0; \
	(cd $(BUILD) && $(WINE_ENV) ctest --output-on-failure --timeout 900) || status=1; \
	(cd $(SANITIZED) && ctest --output-on-failure --timeout 1800) || status=1; \
	(cd $(WINDOWS) && $(WINE_ENV) ctest --output-on-failure --timeout 900) || status=1; \
	$(WINE_ENV) wineserver -k; \
	exit $$status

# The counting tests once more under ThreadSanitizer; any report fails them.
tsan:
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALLOX_TSAN=ON >/dev/null
	cmake --build $(TSAN_BUILD) --parallel $(JOBS) --target counting_tests
	TSAN_OPTIONS=halt_on_error=1 $(TSAN_BUILD)/counting_tests

sanitized:
	cmake -S . -B $(SANITIZED) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALLOX_SANITIZE=ON >/dev/null
	cmake --build $(SANITIZED) --parallel $(JOBS)

# tallox.exe for 64-bit Windows, static: no DLLs beside it.
windows: $(WINDOWS)/build.ninja
	cmake --build $(WINDOWS) --parallel $(JOBS)

$(WINDOWS)/build.ninja: CMakeLists.txt cmake/mingw-w64.cmake cmake/windows_tests.cmake
	@$(call need,x86_64-w64-mingw32-g++-posix,g++-mingw-w64-x86-64-posix)
	cmake -S . -B $(WINDOWS) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release

# A persistent wineserver, and the prefix started once (made on the first
# run, about 20 s); no standard stream of it stays tied to the tests'.
wine-start:
	mkdir -p $(WINDOWS)/wine-prefix
	$(WINE_ENV) wineserver -p </dev/null >/dev/null 2>&1
	$(WINE_ENV) WINEDLLOVERRIDES=mscoree,mshtml= wine cmd /c exit </dev/null >/dev/null 2>&1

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
# groff; the package test needs dpkg-shlibdeps and lintian; the portable
# kernel tests need SIMDe; the Windows build is made with mingw-w64 (and
# GoogleTest's sources) and tested under wine.
tools: package-tools
	@$(call need,tmux,tmux)
	@$(call need,lintian,lintian)
	@$(call need,groff,groff-base)
	@test -e /usr/include/simde/x86/avx512.h || (apt-get update -qq && apt-get install -y -qq libsimde-dev >/dev/null)
	@$(call need,x86_64-w64-mingw32-g++-posix,g++-mingw-w64-x86-64-posix)
	@$(call need,wine,wine wine64)
	@test -f /usr/src/googletest/CMakeLists.txt || (apt-get update -qq && apt-get install -y -qq googletest >/dev/null)

package-tools:
	@$(call need,dpkg-shlibdeps,dpkg-dev)

bench: all
	$(BUILD)/count_kernel_bench --benchmark_min_time=0.5
	bench/compare.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(SANITIZED) $(TSAN_BUILD) $(FUZZ_BUILD) $(WINDOWS)
