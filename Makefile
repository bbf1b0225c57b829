# Front door: `make run`, `make check` and `make test` are all a fresh
# machine needs; `make install`, `make uninstall` and `make deb` put the
# program on it. The trees are CMakePresets.json's; dependencies.sh
# installs what is missing.
BUILD := build
PREFIX ?= /usr/local
FUZZ_BUILD := build-fuzz
FUZZ_SECONDS ?= 60
# Every tree `make test` builds, and every test preset it runs: each
# tree's own tests, and the release tree's test programs against the
# Windows and AArch64 programs.
BUILD_PRESETS := windows arm64 release sanitize tsan portable
TEST_PRESETS := windows arm64 release windows-programs arm64-programs sanitize tsan portable

.PHONY: run program check test windows arm64 install uninstall deb bench fuzz clean

# The program alone, without the tests and benchmarks.
program:
	./dependencies.sh build
	cmake --preset program >/dev/null
	cmake --build --preset program

# The program on the README's sample.
run: program
	$(BUILD)/tallox doc/sample.txt

# The quick tier, after every change: the release tree and its native tests.
check:
	./dependencies.sh check
	cmake --preset release >/dev/null
	cmake --build --preset release
	ctest --preset release

# Every tree built, then every test preset; all of them run even when one fails.
test:
	./dependencies.sh
	for preset in $(BUILD_PRESETS); do \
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
	@echo "Load: $$(uptime | sed 's/.*load/load/')"
	$(BUILD)/bench/count_kernel_bench 9
	bench/compare.sh $(BUILD)
	bench/statistics_compare.sh $(BUILD)
	bench/report_compare.sh $(BUILD)
	bench/pairs_map_compare.sh $(BUILD)
	bench/many_files.sh $(BUILD)
	bench/merge_totals.sh $(BUILD)
	bench/dask_recipe.sh $(BUILD)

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
