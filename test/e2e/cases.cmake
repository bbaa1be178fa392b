# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# What the program writes for each standard input, byte for byte.
#
#   tiered_case(name IN input OUT line... [ARGS arg...] [ENV name=value...])
#
# IN holds the input bytes; \n \r \t \v \f and \xNN stand for the bytes they
# name (write a semicolon as \x3b).  OUT lists the output lines, each of
# which must end with the platform's line end.  ARGS go on the command line,
# ENV into the environment.  MUST_FAIL marks a case that is wrong on
# purpose, and GOT the lines that the program writes for it: its test
# passes only if the runner reports the difference.  The documents'
# examples (../doc_examples.cmake) also give FROM, where the example is;
# IN_FROM, a command that makes the input; and THROUGH, one that filters
# the output.
# Control bytes are spelled as escapes, so no checkout's line-end conversion
# can change a case.

set(msg [[\xC7\xEB\xCA\xE4\xC8\xEB\xD5\xFD\xC8\xB7\xB5\xC4 l]]) # "请输入正确的 l" in GBK
string(REPEAT " " 1048576 mib_of_spaces)
string(REPEAT "9" 1048576 mib_of_nines)
string(REPEAT "0" 1048576 mib_of_zeros)

# Each tier, from both sides of its bounds.
tiered_case(tier_0         IN [[0\n]]          OUT 0.00)
tiered_case(tier_0_top     IN [[9\n]]          OUT 16.20)
tiered_case(tier_10        IN [[10\n]]         OUT 15.00)
tiered_case(tier_10_mid    IN [[15\n]]         OUT 22.50)
tiered_case(tier_10_top    IN [[19\n]]         OUT 28.50)
tiered_case(tier_20        IN [[20\n]]         OUT 24.00)
tiered_case(tier_20_23     IN [[23\n]]         OUT 27.60)
tiered_case(tier_20_24     IN [[24\n]]         OUT 28.80)
tiered_case(tier_20_25     IN [[25\n]]         OUT 30.00)
tiered_case(tier_20_top    IN [[29\n]]         OUT 34.80)
tiered_case(tier_30        IN [[30\n]]         OUT 30.00)
tiered_case(tier_30_max    IN [[2147483647\n]] OUT 2147483647.00)

# Negative numbers belong to no tier.
tiered_case(negative       IN [[-1\n]]          OUT ${msg} 0.00)
tiered_case(negative_min   IN [[-2147483648\n]] OUT ${msg} 0.00)
tiered_case(minus_zero     IN [[-0\n]]          OUT 0.00)

# White space before the number, and where the input ends.
tiered_case(space_every    IN [[ \t\n\v\f\r7\n]]  OUT 12.60)
tiered_case(space_lines    IN [[\n\n   7\n]]      OUT 12.60)
tiered_case(crlf           IN [[\r\n\r\n7\r\n]]   OUT 12.60)
tiered_case(no_newline     IN [[25]]              OUT 30.00)
tiered_case(empty          IN ""                  OUT 0.00)
tiered_case(space_only     IN [[ \t\n\r\n]]       OUT 0.00)
tiered_case(space_mib      IN "${mib_of_spaces}25" OUT 30.00)

# Signs.
tiered_case(plus           IN [[+15\n]]  OUT 22.50)
tiered_case(minus_space    IN [[- 5\n]]  OUT 0.00)
tiered_case(plus_space     IN [[+ 5\n]]  OUT 0.00)
tiered_case(minus_alone    IN [[-]]      OUT 0.00)
tiered_case(minus_newline  IN [[-\n]]    OUT 0.00)
tiered_case(two_signs      IN [[+-5\n]]  OUT 0.00)
tiered_case(two_minus      IN [[--5\n]]  OUT 0.00)
tiered_case(space_minus    IN [[  -7\n]] OUT ${msg} 0.00)

# No digit where the number should start: l is 0.
tiered_case(letters        IN [[abc\n]]    OUT 0.00)
tiered_case(dot_first      IN [[.5\n]]     OUT 0.00)
tiered_case(nul_first      IN [[\x005\n]]  OUT 0.00)
tiered_case(nbsp_first     IN [[\xA05\n]]  OUT 0.00)
tiered_case(nel_first      IN [[\x855\n]]  OUT 0.00)
tiered_case(ctrl_z_first   IN [[\x1A25\n]] OUT 0.00)
tiered_case(gbk_first      IN [[\xC7\xEB5\n]] OUT 0.00)

# Reading stops at the first byte that is not a digit.
tiered_case(trailing_text  IN [[12abc\n]]   OUT 18.00)
tiered_case(fraction       IN [[3.9\n]]     OUT 5.40)
tiered_case(second_number  IN [[5 40\n]]    OUT 9.00)
tiered_case(hex_prefix     IN [[0x1F\n]]    OUT 0.00)
tiered_case(thousands      IN [[1,000\n]]   OUT 1.80)
tiered_case(exponent       IN [[1e5\n]]     OUT 1.80)
tiered_case(trailing_nul   IN [[25\x00\n]]  OUT 30.00)
tiered_case(trailing_ff    IN [[25\xFF]]    OUT 30.00)
tiered_case(trailing_semi  IN [[25\x3b7]]   OUT 30.00)
tiered_case(ctrl_z_after   IN [[1\x1A5\n]]  OUT 1.80)
tiered_case(cr_after       IN [[9\r5\n]]    OUT 16.20)

# Windows reads text: CR LF turns into LF, and Ctrl-Z (1A) ends the input.
# Either way the answers stay the same.
tiered_case(ctrl_z_alone   IN [[\x1A]]        OUT 0.00)
tiered_case(ctrl_z_space   IN [[ \x1A 5\n]]   OUT 0.00)
tiered_case(ctrl_z_sign    IN [[-\x1A5\n]]    OUT 0.00)
tiered_case(ctrl_z_before_negative IN [[-3\x1A\n]] OUT ${msg} 0.00)
tiered_case(crlf_negative  IN [[\r\n-3\r\n]] OUT ${msg} 0.00)

# Leading zeros count for nothing, however many.
tiered_case(zeros          IN [[007\n]]  OUT 12.60)
tiered_case(zeros_octal    IN [[010\n]]  OUT 15.00)
tiered_case(zeros_negative IN [[-0001\n]] OUT ${msg} 0.00)
tiered_case(zeros_long     IN [[00000000000000000000000025\n]] OUT 30.00)
tiered_case(zeros_mib      IN "${mib_of_zeros}2147483647" OUT 2147483647.00)

# Numbers beyond 32 bits saturate.
tiered_case(over_max       IN [[2147483648\n]]  OUT 2147483647.00)
tiered_case(under_min      IN [[-2147483649\n]] OUT ${msg} 0.00)
tiered_case(eleven_nines   IN [[99999999999\n]] OUT 2147483647.00)
tiered_case(eleven_nines_negative IN [[-99999999999\n]] OUT ${msg} 0.00)
tiered_case(wraps_32       IN [[4294967321\n]]  OUT 2147483647.00)
tiered_case(wraps_64       IN [[18446744073709551641\n]]  OUT 2147483647.00)
tiered_case(wraps_64_negative IN [[-18446744073709551591\n]] OUT ${msg} 0.00)
tiered_case(over_then_text IN [[99999999999x5\n]] OUT 2147483647.00)
tiered_case(nines_mib      IN "${mib_of_nines}" OUT 2147483647.00)
tiered_case(nines_mib_negative IN "-${mib_of_nines}" OUT ${msg} 0.00)

# The command line is not read.
tiered_case(arguments      IN [[7\n]] OUT 12.60 ARGS 25 -1 --help)

# Nor is the environment: the locale it names, installed or not, changes
# neither the digits, nor the full stop, nor the message's bytes.
tiered_case(locale_missing IN [[-4\n]]      OUT ${msg} 0.00 ENV LC_ALL=zh_CN.GBK)
tiered_case(locale_comma   IN [[1234567\n]] OUT 1234567.00  ENV LANG=de_DE.UTF-8 LC_NUMERIC=de_DE.UTF-8)
tiered_case(locale_utf8    IN [[25\n]]      OUT 30.00       ENV LC_ALL=C.UTF-8)

# Wrong on purpose: a runner that cannot fail passes it, and fails this test.
tiered_case(must_fail      IN [[25\n]] OUT 31.00 MUST_FAIL GOT 30.00)
