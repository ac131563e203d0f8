# The two commands of the README. CMake and Ninja do the work; this file only checks
# that the tools are there and names the Debian package of any that is missing.
.PHONY: run test build sanitize-test check-tools clean windows windows-test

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

# roots.exe for 32-bit x86 Windows, cross-built with mingw-w64: build-windows/roots.exe.
windows: check-tools
	@command -v i686-w64-mingw32-g++-posix >/dev/null 2>&1 || { echo "roots: the Windows cross compiler is missing; install it with:" >&2; echo "    apt-get install g++-mingw-w64-i686-posix" >&2; exit 1; }
	cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake >/dev/null
	cmake --build build-windows

# The Windows program under wine: tests/windows/run-wine-tests.
windows-test: check-tools
	tests/windows/run-wine-tests

clean:
	rm -rf build build-sanitize
