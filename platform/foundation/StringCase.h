#pragma once
// Case mapping of UTF-8 text by Unicode's rules for no particular language (the platform's
// uppercaseString): "Setting" → "SETTING", "straße" → "STRASSE"; scripts without case stay.
#include <string>
#include <string_view>

// An invalid UTF-8 sequence comes back as U+FFFD.
std::string uppercaseString(std::string_view utf8);
