# Front door: `make run` and `make test` are all a fresh machine needs;
# `make install`, `make uninstall` and `make deb` put the program on it.
# The trees are CMakePresets.json's; dependencies.sh installs what is missing.
BUILD := build
PREFIX ?= /usr/local
FUZZ_BUILD := build-fuzz
FUZZ_SECONDS ?= 60
# Every tree `make test` builds and tests, in this order: the Windows and
# AArch64 builds first, since the release tree also runs their whole-program
# tests.
TEST_PRESETS := windows arm64 release sanitize tsan portable

.PHONY: run program test windows arm64 install uninstall deb bench fuzz clean

# The program alone, without the tests and benchmarks.
program:
	./dependencies.sh build
	cmake --preset release >/dev/null
	cmake --build --preset program

run: program
	$(BUILD)/tallox README.md

# Every tree built, then every tree's tests; all of them run even when one fails.
test:
	./dependencies.sh
	for preset in $(TEST_PRESETS); do \
	  cmake --preset $$preset >/dev/null && cmake --build --preset $$preset || exit 1; \
	done
	@status=0; \
	for preset in $(TEST_PRESETS); do ctest --preset $$preset || status=1; done; \
	exit $$status

# tallox.exe for 64-bit Windows, static: no DLLs beside it.
windows:
	./dependencies.sh
	cmake --preset windows >/dev/null
	cmake --build --preset windows

# tallox for 64-bit ARM Linux, static: it runs under qemu-aarch64 as on the machine.
arm64:
	./dependencies.sh
	cmake --preset arm64 >/dev/null
	cmake --build --preset arm64

# The program and its manual page under $(DESTDIR)$(PREFIX).
install: program
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

uninstall: program
	DESTDIR="$(DESTDIR)" cmake -DBUILD_DIR=$(BUILD) -DPREFIX="$(PREFIX)" -P cmake/uninstall.cmake

# A Debian package in $(BUILD), its dependencies computed by dpkg-shlibdeps.
deb: program
	./dependencies.sh package
	cd $(BUILD) && cpack -G DEB

bench:
	./dependencies.sh
	cmake --preset release >/dev/null
	cmake --build --preset release
	$(BUILD)/bench/count_kernel_bench --benchmark_min_time=0.5
	bench/compare.sh $(BUILD)
	bench/many_files.sh $(BUILD)

# Each libFuzzer target, for FUZZ_SECONDS, from its corpus.
fuzz:
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALLOX_FUZZ=ON >/dev/null
	cmake --build $(FUZZ_BUILD)
	for fuzzer in $(FUZZ_BUILD)/fuzz/fuzz_*; do \
	  target=$${fuzzer##*/fuzz_} && \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$target && \
	  $$fuzzer -max_total_time=$(FUZZ_SECONDS) -max_len=512 $(CURDIR)/$(FUZZ_BUILD)/corpus/$$target $(CURDIR)/fuzz/corpus/$$target || exit 1; \
	done

clean:
	rm -rf build build-*
