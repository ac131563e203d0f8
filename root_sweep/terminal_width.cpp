/*
 * Asks standard output's terminal for its width through TIOCGWINSZ; a failed query or zero gives
 * the usual 80.
 */
#include "root_sweep/terminal_width.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace root_sweep {

std::optional<int> standardOutputColumns() {
    if (isatty(STDOUT_FILENO) != 1) return std::nullopt;
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) {
        return usualTerminalColumns;
    }
    return size.ws_col;
}

}  // namespace root_sweep
