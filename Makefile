# One-command entry points for a fresh Debian machine.
BUILD ?= build
JOBS ?= $(shell nproc)
WERROR ?= $(if $(CI),ON,OFF)
RUN_ARGS ?=

.PHONY: deps configure build run test test-sanitize bench fuzz format clean

deps:
	@bash tools/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DANIMAL_WERROR=$(WERROR) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@./$(BUILD)/animal-life $(RUN_ARGS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer in its own folder: any
# report fails the test that caused it. Leak checks stay on; nothing is excluded.
SANITIZE_BUILD ?= build-sanitize
SANITIZE_ASAN = detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1
SANITIZE_UBSAN = print_stacktrace=1

test-sanitize: deps
	@cmake -S . -B $(SANITIZE_BUILD) -DANIMAL_WERROR=$(WERROR) -DANIMAL_SANITIZE=ON \
	  -DANIMAL_BUILD_BENCH=OFF >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	@cd $(SANITIZE_BUILD) && ASAN_OPTIONS=$(SANITIZE_ASAN) UBSAN_OPTIONS=$(SANITIZE_UBSAN) \
	  ctest --output-on-failure -j $(JOBS)

bench: build
	@./$(BUILD)/animal_bench

# The inventory save reader, the house-ad record reader and the image decoders under libFuzzer
# (clang only, apart from the g++ build): bounded runs; inputs that crash land in $(FUZZ_BUILD)/
# and belong in the reader's regression table.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 30
FUZZ_FLAGS = -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all

fuzz:
	@mkdir -p $(FUZZ_BUILD)/corpus
	@echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' \
	  > $(FUZZ_BUILD)/probe.cpp
	@clang++ -fsanitize=fuzzer $(FUZZ_BUILD)/probe.cpp -o $(FUZZ_BUILD)/probe 2>/dev/null || { \
	  sudo=""; [ "$$(id -u)" -ne 0 ] && sudo="sudo"; \
	  $$sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $$sudo apt-get install -y -qq clang libclang-rt-14-dev; }
	@rm -f $(FUZZ_BUILD)/probe $(FUZZ_BUILD)/probe.cpp
	clang++ $(FUZZ_FLAGS) -Isrc fuzz/inventory_fuzz.cpp src/items/inventory_save_format.cpp \
	  -o $(FUZZ_BUILD)/inventory_fuzz
	./$(FUZZ_BUILD)/inventory_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=4096 \
	  -artifact_prefix=$(FUZZ_BUILD)/ $(FUZZ_BUILD)/corpus fuzz/corpus/inventory
	clang++ $(FUZZ_FLAGS) -Isrc fuzz/ad_record_fuzz.cpp src/ads/ad_data.cpp -o $(FUZZ_BUILD)/ad_record_fuzz
	@mkdir -p $(FUZZ_BUILD)/corpus-ad-record
	./$(FUZZ_BUILD)/ad_record_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=4096 \
	  -artifact_prefix=$(FUZZ_BUILD)/ $(FUZZ_BUILD)/corpus-ad-record fuzz/corpus/ad_record
	clang++ $(FUZZ_FLAGS) -Isrc fuzz/image_fuzz.cpp src/platform/image_codec.cpp -lpng -ljpeg \
	  -o $(FUZZ_BUILD)/image_fuzz
	@mkdir -p $(FUZZ_BUILD)/corpus-image
	./$(FUZZ_BUILD)/image_fuzz -max_total_time=$(FUZZ_SECONDS) -max_len=65536 -rss_limit_mb=1024 \
	  -artifact_prefix=$(FUZZ_BUILD)/ $(FUZZ_BUILD)/corpus-image fuzz/corpus/image

format:
	@find src app tests bench -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	@rm -rf $(BUILD)
