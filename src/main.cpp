// SPDX-FileCopyrightText: 2026 The tiered developers
// SPDX-License-Identifier: MIT
//
// tiered: read a whole number l from standard input and print it scaled
// by the factor of its tier of ten, with two decimals.  A negative l gets
// a GBK message asking for a correct l, then 0.00.  The status is always 0.

#include <csignal>
#include <cstdint>
#include <iomanip>
#include <ios>
#include <iostream>

#include "tier_rule.h"

namespace {

// The stream reads ahead of the number in blocks.  Seek the file back to
// the byte after the number, so that the next reader of the same open file
// gets the rest; on a pipe or a terminal the seek fails and changes nothing.
// Windows reads text: with CR LF turned into LF in the buffer, an offset
// counted from it can be wrong, and there the rest begins after the block.
void leave_rest_unread([[maybe_unused]] std::streambuf& in)
{
#ifndef _WIN32
    const std::streampos at = in.pubseekoff(0, std::ios_base::cur, std::ios_base::in);
    if (at != std::streampos(-1))
        in.pubseekpos(at, std::ios_base::in);
#endif
}

} // namespace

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

    // The streams' own buffers read a block at a time, where C stdio's
    // would be asked for every byte.
    std::ios_base::sync_with_stdio(false);

    // Extraction stores 0 when no digit comes and saturates on overflow;
    // input that ends within the leading white space stores nothing, so l
    // starts at 0 and that input answers as one without digits does.
    std::int32_t l = 0;
    std::cin >> l;
    leave_rest_unread(*std::cin.rdbuf());

    const scaled s = tiered_value(l);
    if (!s.in_range)
        // "请输入正确的 l" in GBK, as bytes so that no charset can touch them.
        std::cout << "\xC7\xEB\xCA\xE4\xC8\xEB\xD5\xFD\xC8\xB7\xB5\xC4 l" << std::endl;
    std::cout << std::fixed << std::setprecision(2) << s.value << std::endl;
}
