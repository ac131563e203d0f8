# The two commands of the README. CMake and Ninja do the work; this file only checks
# that the tools are there and names the Debian package of any that is missing.
.PHONY: run test build sanitize-test check-tools clean

BUILD_DIR := build

run: build
	./$(BUILD_DIR)/roots

test: build
	ctest --preset default

build: check-tools
	cmake --preset default >/dev/null
	cmake --build --preset default

sanitize-test: check-tools
	cmake --preset sanitize >/dev/null
	cmake --build --preset sanitize
	ctest --preset sanitize

check-tools:
	@./tools/check-tools

clean:
	rm -rf build build-sanitize
