// Runs a program with its standard output on an existing file, opened without cutting
// it and positioned at its start, as a parent that does not truncate would leave it.
// With --append the file is opened for appending only (FILE_APPEND_DATA without
// FILE_WRITE_DATA): every write lands at its end, after what it held.
// Usage: output-into-file [--append] FILE COMMAND-LINE. The exit status is the program's.
#include <windows.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    const bool appending = argc == 4 && std::strcmp(argv[1], "--append") == 0;
    if (argc != (appending ? 4 : 3)) {
        std::fprintf(stderr, "usage: output-into-file [--append] FILE COMMAND-LINE\n");
        return 2;
    }
    const char* path = argv[appending ? 2 : 1];
    char* commandLine = argv[appending ? 3 : 2];
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE file = CreateFileA(path, appending ? FILE_APPEND_DATA : GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "cannot open %s: %lu\n", path, GetLastError());
        return 2;
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = file;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION child{};
    if (!CreateProcessA(nullptr, commandLine, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &child)) {
        std::fprintf(stderr, "cannot start %s: %lu\n", commandLine, GetLastError());
        return 2;
    }
    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD status = 2;
    GetExitCodeProcess(child.hProcess, &status);
    return static_cast<int>(status);
}
