# Front door: `make run` and `make test` are all a fresh machine needs.
BUILD := build
SANITIZED := build-sanitize
WINDOWS := build-windows
FUZZ_BUILD := build-fuzz
FUZZ_SECONDS ?= 60
JOBS := $(shell nproc)
# wine for the Windows build's tests: a private prefix beside the .exe.
WINE_ENV := WINEPREFIX=$(CURDIR)/$(WINDOWS)/wine-prefix WINEDEBUG=-all
# Gets a package when its command is missing.
need = command -v $(1) >/dev/null || (apt-get update -qq && apt-get install -y -qq $(2) >/dev/null)

.PHONY: all run test sanitized windows wine-start tools bench fuzz clean

all: $(BUILD)/build.ninja
	cmake --build $(BUILD) --parallel $(JOBS)

$(BUILD)/build.ninja: CMakeLists.txt
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALLOX_WINDOWS_EXE=$(CURDIR)/$(WINDOWS)/tallox.exe

run: all
	$(BUILD)/tallox README.md

# Every test twice: optimised, and with AddressSanitizer and UndefinedBehaviorSanitizer;
# then the Windows build's tests under wine (the whole-program and console
# ones run from $(BUILD)). One wineserver serves the run and is stopped at its end.
test: tools all sanitized windows
	@$(MAKE) --no-print-directory wine-start
	@status=0; \
	(cd $(BUILD) && $(WINE_ENV) ctest --output-on-failure --timeout 900) || status=1; \
	(cd $(SANITIZED) && ctest --output-on-failure --timeout 1800) || status=1; \
	(cd $(WINDOWS) && $(WINE_ENV) ctest --output-on-failure --timeout 900) || status=1; \
	$(WINE_ENV) wineserver -k; \
	exit $$status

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

# The terminal tests drive the program in tmux; the Windows build is made
# with mingw-w64 (and GoogleTest's sources) and tested under wine.
tools:
	@$(call need,tmux,tmux)
	@$(call need,x86_64-w64-mingw32-g++-posix,g++-mingw-w64-x86-64-posix)
	@$(call need,wine,wine wine64)
	@test -f /usr/src/googletest/CMakeLists.txt || (apt-get update -qq && apt-get install -y -qq googletest >/dev/null)

bench: all
	$(BUILD)/count_kernel_bench --benchmark_min_time=0.5
	bench/compare.sh $(BUILD)
	BENCH_DATA=text bench/compare.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(SANITIZED) $(FUZZ_BUILD) $(WINDOWS)
