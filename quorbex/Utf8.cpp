/*
 * Splits byte strings into characters and changes their case, passing malformed bytes through.
 * Utf8CharLength decides where a character ends; counting, skipping and case change step by it for
 * every non-ASCII byte, so they agree on the boundaries. Utf8Decode relies on the length found
 * there, and Utf8ChangeCase re-encodes a character with Utf8Append only when its code point
 * changes.
 */
#include "quorbex/Utf8.h"

#include <algorithm>

#include "quorbex/CaseTable.h"

namespace quorbex {

namespace {

// False past the end of s as well, so a sequence cut off by the end of the text counts as
// malformed.
bool IsContinuation(std::string_view s, std::size_t i)
{
    return i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80;
}

// A binary search: the table must be sorted by ascending `from`. A code point without an entry
// comes back unchanged.
std::uint32_t MapCase(std::uint32_t cp, const TCaseMapping* table, std::size_t size)
{
    const TCaseMapping* end = table + size;
    const TCaseMapping* it =
        std::lower_bound(table, end, cp, [](const TCaseMapping& m, std::uint32_t v) { return m.from < v; });
    return it != end && it->from == cp ? it->to : cp;
}

}  // namespace

std::size_t Utf8CharLength(std::string_view s, std::size_t i)
{
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80)
        return 1;
    if (c >= 0xC2 && c <= 0xDF)
        return IsContinuation(s, i + 1) ? 2 : 1;
    if (c >= 0xE0 && c <= 0xEF) {
        // With E2 82 as the last two bytes the result is 1, and 82 then counts as a character of
        // its own.
        if (i + 2 >= s.size())
            return 1;
        const unsigned char c1 = static_cast<unsigned char>(s[i + 1]);
        const unsigned char lo = c == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        const unsigned char hi = c == 0xED ? 0x9F : 0xBF;  // no surrogates
        return c1 >= lo && c1 <= hi && IsContinuation(s, i + 2) ? 3 : 1;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (i + 3 >= s.size())
            return 1;
        const unsigned char c1 = static_cast<unsigned char>(s[i + 1]);
        const unsigned char lo = c == 0xF0 ? 0x90 : 0x80;
        const unsigned char hi = c == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
        return c1 >= lo && c1 <= hi && IsContinuation(s, i + 2) && IsContinuation(s, i + 3) ? 4 : 1;
    }
    // What is left, 80..BF, C0, C1 and F5..FF, cannot start a well-formed sequence.
    return 1;
}

std::size_t Utf8Count(std::string_view s)
{
    std::size_t count = 0;
    // Each step is at least one byte and never leads past the end, so the loop stops exactly at
    // s.size().
    for (std::size_t i = 0; i < s.size(); ++count)
        i += static_cast<unsigned char>(s[i]) < 0x80 ? 1 : Utf8CharLength(s, i);
    return count;
}

std::size_t Utf8Advance(std::string_view s, std::size_t from, std::size_t n)
{
    std::size_t i = from;
    for (; n > 0 && i < s.size(); --n)
        i += static_cast<unsigned char>(s[i]) < 0x80 ? 1 : Utf8CharLength(s, i);
    return i;
}

std::uint32_t Utf8Decode(std::string_view s, std::size_t i, std::size_t length)
{
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (length == 1)
        return c;
    // The shift leaves the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. C3 A4 gives 3, then 3 << 6 | 0x24 = 0xE4.
    std::uint32_t cp = c & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return cp;
}

void Utf8Append(std::string& out, std::uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // U+20AC becomes E2 82 AC: the top 4 bits are 2, the middle 6 are 0x02 and the low 6 are
        // 0x2C.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string Utf8ChangeCase(std::string_view s, bool toUpper)
{
    const TCaseMapping* table = toUpper ? kUpperCaseTable : kLowerCaseTable;
    const std::size_t size = toUpper ? kUpperCaseTableSize : kLowerCaseTableSize;
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const char c = s[i];
        if (static_cast<unsigned char>(c) < 0x80) {
            if (toUpper && c >= 'a' && c <= 'z')
                out += static_cast<char>(c - 'a' + 'A');
            else if (!toUpper && c >= 'A' && c <= 'Z')
                out += static_cast<char>(c - 'A' + 'a');
            else
                out += c;
            ++i;
            continue;
        }
        const std::size_t length = Utf8CharLength(s, i);
        // A lone byte of 0x80 or above has no code point; both values stay 0, so the comparison
        // below finds no change and the byte is copied as it is.
        const std::uint32_t cp = length == 1 ? 0 : Utf8Decode(s, i, length);
        const std::uint32_t mapped = length == 1 ? 0 : MapCase(cp, table, size);
        if (mapped != cp)
            Utf8Append(out, mapped);
        else
            out.append(s.substr(i, length));
        i += length;
    }
    return out;
}

}  // namespace quorbex
