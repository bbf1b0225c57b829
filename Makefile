# Front door: `make run` and `make test` are all a fresh machine needs.
BUILD := build
SANITIZED := build-sanitize
TSAN_BUILD := build-tsan
FUZZ_BUILD := build-fuzz
FUZZ_SECONDS ?= 60
JOBS := $(shell nproc)

.PHONY: all run test sanitized tsan tools bench fuzz clean

FUZZ_TARGETS := parameter_reader file_name markup_writer key_decoder host_files

all: $(BUILD)/build.ninja
	cmake --build $(BUILD) --parallel $(JOBS)

$(BUILD)/build.ninja: CMakeLists.txt
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release

run: all
	$(BUILD)/tallox README.md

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

# Each libFuzzer target for FUZZ_SECONDS, starting from its corpus.
fuzz:
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALLOX_FUZZ=ON >/dev/null
	cmake --build $(FUZZ_BUILD) --parallel $(JOBS)
	for target in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$target && \
	  $(FUZZ_BUILD)/fuzz_$$target -max_total_time=$(FUZZ_SECONDS) -max_len=512 $(CURDIR)/$(FUZZ_BUILD)/corpus/$$target $(CURDIR)/fuzz/corpus/$$target || exit 1; \
	done

# The terminal tests drive the program in tmux.
tools:
	@command -v tmux >/dev/null || (apt-get update -qq && apt-get install -y -qq tmux >/dev/null)

bench: all
	$(BUILD)/count_kernel_bench --benchmark_min_time=0.5
	bench/compare.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(SANITIZED) $(TSAN_BUILD) $(FUZZ_BUILD)
