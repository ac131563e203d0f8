# The two commands of the README, and installing and packaging. CMake and Ninja do the
# work; this file only checks that the tools are there and names the Debian package of
# any that is missing.
.PHONY: run test build program install package sanitize-build sanitize-test stress-test \
	check-tools check-test-tools check-package-tools clean windows windows-test windows64-test windows-package-test \
	arm64-test

BUILD_DIR := build
PREFIX ?= /usr/local

run: program
	./$(BUILD_DIR)/roots

test: build
	ctest --preset default

# Everything: the program, the tests, tools and benchmarks, warnings as errors.
build: check-test-tools
	cmake --preset default >/dev/null
	cmake --build --preset default

# The program alone, with nothing but the compiler, CMake and Ninja. A build folder that
# make test has configured already is kept as it is: the program is built there.
program: check-tools
	@test -f $(BUILD_DIR)/build.ninja || cmake --preset run >/dev/null
	cmake --build --preset run

# roots and its manual page under PREFIX (and DESTDIR, for staging), and roots-sweep with
# its own where MPFR is installed.
install: program
	cmake --build $(BUILD_DIR) --target installed_programs
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"

# build/packages: roots_VERSION_amd64.deb (roots and roots-sweep, which needs MPFR:
# libmpfr-dev), roots-dbgsym_VERSION_amd64.deb, and
# roots-VERSION-win32.zip from the cross build (with the figure that the native
# roots-sweep draws), with their SHA256SUMS, and nothing else.
# The same commit gives the same bytes: cpack runs with the usual umask (the packages'
# folders and a Debian package's members get what it leaves), and the sums are listed in
# the C locale's order of names.
package: check-package-tools program windows
	@# A folder configured before MPFR was installed finds it now.
	cmake -S . -B $(BUILD_DIR) >/dev/null
	cmake --build $(BUILD_DIR) --target installed_programs default_figure
	@# The zip carries the default sweep's figure, which only the native roots-sweep draws.
	cmake -S . -B build-windows -DROOTS_DEFAULT_FIGURE=$(abspath $(BUILD_DIR))/cancellation.svg >/dev/null
	@command -v strip-nondeterminism >/dev/null 2>&1 || { echo "roots: strip-nondeterminism, which makes the zip the same wherever it is packed, is missing; install it with:" >&2; echo "    apt-get install strip-nondeterminism" >&2; exit 1; }
	rm -rf $(BUILD_DIR)/packages
	umask 022 && cpack --config $(BUILD_DIR)/CPackConfig.cmake -B $(BUILD_DIR)/packages
	umask 022 && cpack --config build-windows/CPackConfig.cmake -B $(BUILD_DIR)/packages
	rm -rf $(BUILD_DIR)/packages/_CPack_Packages
	cd $(BUILD_DIR)/packages && sha256sum $$(LC_ALL=C ls *.deb *.zip) >SHA256SUMS
	@ls -l $(BUILD_DIR)/packages

sanitize-build: check-test-tools
	cmake --preset sanitize >/dev/null
	cmake --build --preset sanitize

sanitize-test: sanitize-build
	ctest --preset sanitize

# The program-level suites on a machine kept busy, several copies at once, repeated, on
# both builds (tests/run-stress-tests): a test that waits "long enough" fails here.
stress-test: build sanitize-build
	tests/run-stress-tests build build-sanitize

# What the program needs (the compiler, CMake, Ninja); what the tests need beside it.
check-tools:
	@./tools/check-tools

check-test-tools:
	@./tools/check-tools test

check-package-tools:
	@./tools/check-tools package

# roots.exe for 32-bit x86 Windows, cross-built with mingw-w64: build-windows/roots.exe.
windows: check-tools
	@command -v i686-w64-mingw32-g++-win32 >/dev/null 2>&1 || { echo "roots: the Windows cross compiler is missing; install it with:" >&2; echo "    apt-get install g++-mingw-w64-i686-win32" >&2; exit 1; }
	cmake --preset windows >/dev/null
	cmake --build --preset windows

# The Windows program under wine: tests/windows/run-wine-tests. windows-test takes the
# 32-bit build (the 64-bit one where 32-bit wine cannot run); windows64-test the 64-bit.
windows-test: check-tools
	tests/windows/run-wine-tests

windows64-test: check-tools
	tests/windows/run-wine-tests 64

# The same suite on roots.exe as the zip of make package holds it, unpacked into
# build/windows-package.
windows-package-test: check-tools
	@test -f $(BUILD_DIR)/packages/SHA256SUMS || { echo "roots: no packages to test; make package makes them" >&2; exit 1; }
	rm -rf $(BUILD_DIR)/windows-package
	python3 -m zipfile -e $(BUILD_DIR)/packages/roots-*-win32.zip $(BUILD_DIR)/windows-package
	ROOTS_UNDER_TEST="$$(echo $(CURDIR)/$(BUILD_DIR)/windows-package/roots-*-win32/roots.exe)" tests/windows/run-wine-tests

# The program and its whole suite cross-built for arm64 Linux and run there or under
# qemu-aarch64: tests/arm64/run-arm64-tests. tools/setup-cross-testing (as root) installs
# what these targets need.
arm64-test: check-tools
	tests/arm64/run-arm64-tests

clean:
	rm -rf build build-sanitize build-windows build-windows64 build-arm64
