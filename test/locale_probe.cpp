// SPDX-FileCopyrightText: 2026 The tiered developers
// SPDX-License-Identifier: MIT
//
// Built as tiered is: shows whether the locale that the environment names
// can reach such a program, through the C library ("locale_probe c"
// writes its decimal point) or through the C++ streams ("locale_probe
// c++" writes 1234567 as they do).  A static glibc program, for one, takes
// the C library's locale but leaves its C++ streams in the classic one
// unless the C library's was set first.

#include <clocale>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <locale>
#include <stdexcept>

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "c") == 0) {
        if (std::setlocale(LC_ALL, ""))
            std::cout << std::localeconv()->decimal_point << '\n';
        return 0;
    }
    try {
        std::cout.imbue(std::locale(""));
    } catch (const std::runtime_error&) {
        return 0;
    }
    std::cout << std::fixed << std::setprecision(2) << 1234567.0 << '\n';
    // The named locale goes with its last user, rather than being left
    // for a leak checker to find.
    std::cout.imbue(std::locale::classic());
}
