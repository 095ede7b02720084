# make demo | make test | make bench | make package | make deps | make test-asan | make fuzz [FUZZ_SECONDS=N] | make test-locks
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZERS ?=
# Each stress test runs this many times in a row (a race shows in some runs only); CI asks for 20.
LOCK_REPEAT ?= 1
# The sanitized build recovers from nothing, so any report fails its test; these only add the
# stack of a UBSan report and the checks that are off by default. The gui tests' X11, GL and
# D-Bus libraries (SDL loads them, some are unloaded before exit) leave allocations that
# LeakSanitizer counts and cannot name, so test-asan runs them after the rest without the leak
# check (`make test-asan-gui` runs only them). The second `cesim view` of cesim_view_tap used to
# stall now and then before its window opened: sim/tests/view_support.sh says why and gives the
# view a session-bus address that fails.
ASAN_CHECKS = halt_on_error=1:detect_stack_use_after_return=1:strict_init_order=1
UBSAN_ENV = UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:$(ASAN_CHECKS) $(UBSAN_ENV)
GUI_SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=0:$(ASAN_CHECKS) $(UBSAN_ENV)

.PHONY: all deps configure build package test demo bench clean test-asan test-asan-gui fuzz test-locks

all: build

deps:
	@bash scripts/deps.sh

configure: deps
	@if [ ! -f $(BUILD)/build.ninja ]; then \
	  cmake -S . -B $(BUILD) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/i386.cmake $(CMAKE_FLAGS); fi

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The product's package alone, build/package/Lumaxis.cab (every build makes it too).
package: configure
	cmake --build $(BUILD) -j $(JOBS) --target lumaxis_package

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Only the device image and cesim, none of the test programs.
demo: configure
	cmake --build $(BUILD) -j $(JOBS) --target demo_deps
	bash scripts/demo.sh $(BUILD)

# libyuv and pixman are the benchmarks' references only; once present, CMake adds transfer_bench.
bench: build
	@bash scripts/deps.sh bench && cmake -S . -B $(BUILD) >/dev/null && cmake --build $(BUILD) -j $(JOBS)
	@set -e; for b in $(BUILD)/bench/*_bench; do echo "== $$b"; "$$b"; done

# The whole suite with AddressSanitizer and UndefinedBehaviorSanitizer; tests labelled
# not_sanitized (each says why) are left out, and a hang ends after 600 s.
test-asan: deps
	@bash scripts/deps.sh sanitizers
	@if [ ! -f $(ASAN_BUILD)/build.ninja ]; then \
	  cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/i386.cmake $(CMAKE_FLAGS) \
	    -DLUMAXIS_SANITIZE=address,undefined; fi
	$(SANITIZER_ENV) cmake --build $(ASAN_BUILD) -j $(JOBS)
	$(SANITIZER_ENV) ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) --timeout 600 -LE 'not_sanitized|gui'
	$(GUI_SANITIZER_ENV) ctest --test-dir $(ASAN_BUILD) --output-on-failure --timeout 600 -L gui -LE not_sanitized

# The window tests alone in the sanitized build (after test-asan has built it), one at a time.
test-asan-gui:
	$(GUI_SANITIZER_ENV) ctest --test-dir $(ASAN_BUILD) --output-on-failure --timeout 600 -L gui -LE not_sanitized

# libFuzzer on the readers, the validation and the escape interface, each for FUZZ_SECONDS
# (FUZZERS="regedit escape" picks some); fuzz/README.md says what each one does.
fuzz: deps
	@bash scripts/deps.sh fuzz
	@if [ ! -f $(FUZZ_BUILD)/build.ninja ]; then \
	  cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/i386-clang.cmake $(CMAKE_FLAGS) \
	    -DLUMAXIS_SANITIZE=address,fuzzer-no-link; fi
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	bash fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZERS)

# The locking lane (valgrind/locks.cmake): each stress test by itself and under drd, which fails
# on any report valgrind/locks.supp does not explain; ctest prints each one's run time.
test-locks: build
	ctest --test-dir $(BUILD) --output-on-failure -L locks -j $(JOBS) --timeout 600 --repeat until-fail:$(LOCK_REPEAT)

clean:
	rm -rf $(BUILD) out
