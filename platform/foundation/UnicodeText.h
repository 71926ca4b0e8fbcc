#pragma once
// UTF-8 and UTF-16 through ICU, for the places that check, count or convert characters:
// the device's strings count UTF-16 units, our strings hold UTF-8. Ill-formed input never
// fails a conversion: each ill-formed piece stands for one U+FFFD, as ICU reads it.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace UnicodeText {

bool isValidUtf8(std::string_view utf8);

std::u16string utf16(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
std::string utf8(std::u16string_view utf16);
// Appends one code point; a surrogate or a number past U+10FFFF appends U+FFFD.
void appendCodePoint(std::string& utf8, char32_t c);

// One character (code point) of a UTF-8 text: its bytes and its length in UTF-16 units.
struct Character {
    size_t begin = 0;
    size_t end = 0;
    size_t utf16Length = 0;
};
std::vector<Character> characters(std::string_view utf8);

} // namespace UnicodeText
