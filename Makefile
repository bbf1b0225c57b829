# Front door: `make run` and `make test` are all a fresh machine needs.
BUILD := build
JOBS := $(shell nproc)

.PHONY: all run test clean

all: $(BUILD)/build.ninja
	cmake --build $(BUILD) --parallel $(JOBS)

$(BUILD)/build.ninja: CMakeLists.txt
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release

run: all
	$(BUILD)/tallox README.md

test: all
	cd $(BUILD) && ctest --output-on-failure --timeout 600

clean:
	rm -rf $(BUILD)
