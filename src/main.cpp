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
    // The status is 0 whatever becomes of the output, a reader that has
    // gone away or a file-size limit included.
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif

    // Extraction stores 0 when no digit comes and saturates on overflow;
    // input that ends within the leading white space stores nothing, so l
    // starts at 0 and that input answers as one without digits does.
    std::int32_t l = 0;
    std::cin >> l;

    const scaled s = tiered_value(l);
    if (!s.in_range)
        // "请输入正确的 l" in GBK, as bytes so that no charset can touch them.
        std::cout << "\xC7\xEB\xCA\xE4\xC8\xEB\xD5\xFD\xC8\xB7\xB5\xC4 l" << std::endl;
    std::cout << std::fixed << std::setprecision(2) << s.value << std::endl;
}
