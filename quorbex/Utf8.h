#pragma once
// Character-wise access to UTF-8 texts. A well-formed UTF-8 sequence is one character;
// any byte that does not start one stands for itself, so nothing is ever lost or cut in
// the middle of a character.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorbex {

// Number of bytes of the character that starts at byte offset i (i < s.size()).
std::size_t Utf8CharLength(std::string_view s, std::size_t i);

// Number of characters in s.
std::size_t Utf8Count(std::string_view s);

// Byte offset reached after skipping n characters from byte offset `from`; s.size()
// when fewer remain.
std::size_t Utf8Advance(std::string_view s, std::size_t from, std::size_t n);

// Code point of the well-formed sequence of `length` bytes at byte offset i.
std::uint32_t Utf8Decode(std::string_view s, std::size_t i, std::size_t length);

void Utf8Append(std::string& out, std::uint32_t codePoint);

// Upper or lower case of every ASCII, Latin and Cyrillic letter; everything else stays.
std::string Utf8ChangeCase(std::string_view s, bool toUpper);

// Blanks and control characters: the codes 32 and below, which never occur inside a
// multibyte character.
inline bool IsBlank(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

// s without its leading (left) and trailing (right) blanks and control characters.
inline std::string_view TrimBlanks(std::string_view s, bool left = true, bool right = true)
{
    if (left)
        while (!s.empty() && IsBlank(s.front()))
            s.remove_prefix(1);
    if (right)
        while (!s.empty() && IsBlank(s.back()))
            s.remove_suffix(1);
    return s;
}

}  // namespace quorbex
