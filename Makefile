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

# Every reader of stored or outside input under libFuzzer (clang only, apart from the g++
# build): the engine and the game are built for fuzzing in $(FUZZ_BUILD), then each target runs
# for FUZZ_SECONDS. The first crash stops it, naming the target and the input it saved; that
# input belongs in the reader's table test and in fuzz/corpus/<target>/.
FUZZ_ALL = inventory prefs skill_record position date language asset pack_config ad_record image
FUZZ_TARGETS ?= $(FUZZ_ALL)
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 30
FUZZ_DIR = $(abspath $(FUZZ_BUILD))
# Seeds beside fuzz/corpus/<target>/: the shipped files a reader reads.
FUZZ_SEEDS_asset = data
FUZZ_SEEDS_pack_config = data/Packs
FUZZ_SEEDS_language = data/Languages
# Flags of a target's own.
FUZZ_FLAGS_image = -max_len=65536

# One target's run: its log in $(FUZZ_DIR)/<target>.log, its closing figures printed.
define fuzz_run
mkdir -p $(FUZZ_DIR)/corpus/$(1) && echo "fuzz: $(1) for $(FUZZ_SECONDS) s" && \
{ $(FUZZ_DIR)/$(1)_fuzz -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=2048 \
    $(FUZZ_FLAGS_$(1)) -artifact_prefix=$(FUZZ_DIR)/$(1)- \
    $(FUZZ_DIR)/corpus/$(1) fuzz/corpus/$(1) $(FUZZ_SEEDS_$(1)) \
    > $(FUZZ_DIR)/$(1).log 2>&1 || { tail -40 $(FUZZ_DIR)/$(1).log; \
    echo "fuzz: $(1) failed; input: $$(ls -t $(FUZZ_DIR)/$(1)-* 2>/dev/null | head -1)"; exit 1; }; } && \
grep -E "^#[0-9]+.*DONE" $(FUZZ_DIR)/$(1).log | tail -1
endef

fuzz: deps
	@mkdir -p $(FUZZ_DIR)
	@echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' \
	  > $(FUZZ_DIR)/probe.cpp
	@clang++ -fsanitize=fuzzer $(FUZZ_DIR)/probe.cpp -o $(FUZZ_DIR)/probe 2>/dev/null || { \
	  sudo=""; [ "$$(id -u)" -ne 0 ] && sudo="sudo"; \
	  $$sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $$sudo apt-get install -y -qq clang libclang-rt-14-dev; }
	@rm -f $(FUZZ_DIR)/probe $(FUZZ_DIR)/probe.cpp
	@cmake -S . -B $(FUZZ_DIR) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DANIMAL_BUILD_TESTS=OFF -DANIMAL_BUILD_BENCH=OFF -DANIMAL_FUZZ_TARGETS="$(FUZZ_ALL)" >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target $(addsuffix _fuzz,$(FUZZ_TARGETS))
	@$(foreach t,$(FUZZ_TARGETS),$(call fuzz_run,$(t)) &&) true

format:
	@find src app tests bench -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	@rm -rf $(BUILD)
