// The language guesser's library is opened the first time a text's language is guessed, not
// when the program starts: its tables are large and a launch rarely guesses. The two functions
// StringLanguage calls are defined here and forward to the library's own; without the library
// no language is guessed.
#include "platform/foundation/LazyLibrary.h"

#include <dlfcn.h>

// The guesser's header uses FILE without including its declaration.
#include <cstdio>

#include <cld2/public/compact_lang_det.h>

namespace {

platform::LazyLibrary& library() {
    // Never destroyed: a guess may still run on a worker while the program exits.
    static auto* lib = [] {
        // The full tables come first, so that they stand in for the guesser's own small ones,
        // as they do when a program is linked with both; without them it still guesses.
        ::dlopen("libcld2_full.so.0", RTLD_NOW | RTLD_GLOBAL);
        return new platform::LazyLibrary("libcld2.so.0", "the language guesser");
    }();
    return *lib;
}

template <class F> F resolve(const char* name) {
    return reinterpret_cast<F>(library().symbol(name));
}

} // namespace

namespace CLD2 {

Language DetectLanguageCheckUTF8(const char* buffer, int length, bool isPlainText, bool* isReliable,
                                 int* validPrefixBytes) {
    static const auto real =
        resolve<decltype(&DetectLanguageCheckUTF8)>("_ZN4CLD223DetectLanguageCheckUTF8EPKcibPbPi");
    if (!real) {
        *isReliable = false;
        *validPrefixBytes = 0;
        return UNKNOWN_LANGUAGE;
    }
    return real(buffer, length, isPlainText, isReliable, validPrefixBytes);
}

const char* LanguageCode(Language language) {
    static const auto real =
        resolve<decltype(&LanguageCode)>("_ZN4CLD212LanguageCodeENS_8LanguageE");
    return real ? real(language) : "";
}

} // namespace CLD2
