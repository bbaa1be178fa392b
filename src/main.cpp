// tiered: read a whole number l from standard input and print it scaled
// by the factor of its tier of ten, with two decimals.  A negative l gets
// a GBK message asking for a correct l, then 0.00.  The status is always 0.

#include <csignal>
#include <cstdint>
#include <iomanip>
#include <iostream>

#include "tier_rule.h"

int main()
{
#ifdef SIGPIPE
    // A reader that went away is one more output failure to shrug off,
    // not a reason to die with a signal.
    std::signal(SIGPIPE, SIG_IGN);
#endif

    // Input that ends before any digit leaves l alone: it stays 0, the
    // same answer as input without digits.  Overflow saturates.
    std::int32_t l = 0;
    std::cin >> l;

    const scaled s = tiered_value(l);
    if (!s.in_range)
        // "请输入正确的 l" in GBK, as bytes so that no charset can touch them.
        std::cout << "\xC7\xEB\xCA\xE4\xC8\xEB\xD5\xFD\xC8\xB7\xB5\xC4 l" << std::endl;
    std::cout << std::fixed << std::setprecision(2) << s.value << std::endl;
}
