/*
 * Walks both strings as UTF-16 in step. Each pair of digit runs is compared by value, any other
 * code unit by its number, and the first difference decides.
 */
#include "platform/foundation/NumericCompare.h"

#include "platform/foundation/UnicodeText.h"

#include <string>

namespace {

bool isDigit(char16_t u) {
    return u >= '0' && u <= '9';
}

int sign(long long v) {
    return v < 0 ? -1 : v > 0 ? 1 : 0;
}

} // namespace

int compareNumeric(std::string_view a, std::string_view b) {
    const std::u16string x = UnicodeText::utf16(a);
    const std::u16string y = UnicodeText::utf16(b);
    size_t i = 0, j = 0;
    while (i < x.size() && j < y.size()) {
        if (isDigit(x[i]) && isDigit(y[j])) {
            // Compare the runs by value without converting them, so any length works:
            // drop leading zeros, then the longer run is larger, else the first differing digit.
            while (i < x.size() && x[i] == '0') {
                ++i;
            }
            while (j < y.size() && y[j] == '0') {
                ++j;
            }
            size_t ei = i, ej = j;
            while (ei < x.size() && isDigit(x[ei])) {
                ++ei;
            }
            while (ej < y.size() && isDigit(y[ej])) {
                ++ej;
            }
            // After leading zeros are stripped, the longer run is larger, so "123" against "45"
            // gives 1.
            if (ei - i != ej - j) {
                return ei - i < ej - j ? -1 : 1;
            }
            for (; i < ei; ++i, ++j) {
                if (x[i] != y[j]) {
                    return x[i] < y[j] ? -1 : 1;
                }
            }
            // Equal runs such as "007" and "7" leave both indices past their digits, and
            // comparison goes on with what follows.
            continue;
        }
        if (x[i] != y[j]) {
            return sign(static_cast<long long>(x[i]) - static_cast<long long>(y[j]));
        }
        ++i;
        ++j;
    }
    const bool xDone = i >= x.size();
    const bool yDone = j >= y.size();
    // The string that runs out first is a prefix of the other and sorts first: "a1" against "a1b"
    // gives -1.
    return xDone && yDone ? 0 : xDone ? -1 : 1;
}
