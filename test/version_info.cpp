// SPDX-FileCopyrightText: 2026 The tiered developers
// SPDX-License-Identifier: MIT
//
// version_info PROGRAM: prints what Windows tells of PROGRAM's version
// resource, as Explorer's Details tab shows it, and then its application
// manifest, one "name: value" line each.

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

// Prints the version resource first and the manifest second, and ends with status 1 at the first
// of the two it cannot find, so a program without a manifest still gets its version lines. A
// version string that is absent is skipped without a message.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: version_info PROGRAM\n");
        return 2;
    }
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(argv[1], &ignored);
    std::vector<char> info(size);
    if (size == 0 || !GetFileVersionInfoA(argv[1], 0, size, info.data())) {
        std::fprintf(stderr, "%s has no version resource\n", argv[1]);
        return 1;
    }

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT len = 0;
    // The query returns a pointer into info, not a copy, so info must stay alive and unresized
    // while it is used. Each 32-bit half packs two 16-bit parts: 0x00010002 prints as 1.2.
    if (VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &len) && fixed)
        std::printf("FixedFileVersion: %lu.%lu.%lu.%lu\n", HIWORD(fixed->dwFileVersionMS),
                    LOWORD(fixed->dwFileVersionMS), HIWORD(fixed->dwFileVersionLS),
                    LOWORD(fixed->dwFileVersionLS));
    for (const char* name : {"ProductName", "FileDescription", "FileVersion", "ProductVersion",
                             "LegalCopyright", "OriginalFilename"}) {
        char* value = nullptr;
        // Only this one language and code page table is searched; strings stored under another are
        // not printed.
        const std::string path = std::string("\\StringFileInfo\\040904B0\\") + name;
        if (VerQueryValueA(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &len))
            std::printf("%s: %s\n", name, value);
    }

    // Mapped as data, so none of the program's code runs.
    HMODULE exe = LoadLibraryExA(argv[1], nullptr, LOAD_LIBRARY_AS_DATAFILE);
    HRSRC manifest = exe ? FindResourceA(exe, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24)) : nullptr;
    if (!manifest) {
        std::fprintf(stderr, "%s has no manifest\n", argv[1]);
        return 1;
    }
    const char* text = static_cast<const char*>(LockResource(LoadResource(exe, manifest)));
    // Resource data need not end in a null, so its size bounds the print.
    std::printf("Manifest: %.*s\n", static_cast<int>(SizeofResource(exe, manifest)), text);
}
