// SPDX-FileCopyrightText: 2026 The tiered developers
// SPDX-License-Identifier: MIT
//
// rest_reader PROGRAM FILE: runs PROGRAM with FILE open as its standard
// input, then reads on from that same open file, as the next command of a
// Windows batch file would.  Writes what PROGRAM wrote, then a line
// "rest at N", where N is where the file stood when PROGRAM had ended, then
// the bytes from there on.

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: rest_reader PROGRAM FILE\n");
        return 2;
    }
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE in = CreateFileA(argv[2], GENERIC_READ, FILE_SHARE_READ, &inherit, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
    if (in == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "cannot open %s\n", argv[2]);
        return 2;
    }

    // The rest is copied as it stands, and the line ends below are LF.
    _setmode(_fileno(stdout), _O_BINARY);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in;
    si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi{};
    std::string command = std::string("\"") + argv[1] + "\"";
    if (!CreateProcessA(argv[1], command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si,
                        &pi)) {
        std::fprintf(stderr, "cannot start %s: %lu\n", argv[1], GetLastError());
        return 2;
    }
    WaitForSingleObject(pi.hProcess, INFINITE);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);

    // The handle shares one file position with the child's.
    LARGE_INTEGER at{};
    SetFilePointerEx(in, LARGE_INTEGER{}, &at, FILE_CURRENT);
    std::printf("rest at %lld\n", static_cast<long long>(at.QuadPart));
    std::fflush(stdout);
    char buf[4096];
    DWORD n = 0;
    while (ReadFile(in, buf, sizeof buf, &n, nullptr) && n > 0)
        std::fwrite(buf, 1, n, stdout);
    CloseHandle(in);
}
