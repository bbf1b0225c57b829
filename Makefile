# Front door: `make run` and `make test` are all a fresh machine needs.
BUILD := build
JOBS := $(shell nproc)

.PHONY: all run test tools bench clean

all: $(BUILD)/build.ninja
	cmake --build $(BUILD) --parallel $(JOBS)

$(BUILD)/build.ninja: CMakeLists.txt
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release

run: all
	$(BUILD)/tallox README.md

test: tools all
	cd $(BUILD) && ctest --output-on-failure --timeout 600

# The terminal tests drive the program in tmux.
tools:
	@command -v tmux >/dev/null || (apt-get update -qq && apt-get install -y -qq tmux >/dev/null)

bench: all
	$(BUILD)/count_kernel_bench --benchmark_min_time=0.5
	bench/compare.sh $(BUILD)
	BENCH_DATA=text bench/compare.sh $(BUILD)

clean:
	rm -rf $(BUILD)
