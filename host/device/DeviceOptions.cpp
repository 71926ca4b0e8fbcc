/*
 * Turns command-line arguments and environment variables into DeviceOptions. parseDeviceOptions
 * hands the arguments to the command-line parser with the option list for the chosen command and
 * rejects positional arguments. Each value goes through readValue, which checks and stores it.
 * Whatever was not given is then filled from the environment: the device root from XDG_DATA_HOME
 * or HOME, the languages from LANG, and the date region from the locale variables or else the
 * first language.
 */
#include "host/device/DeviceOptions.h"

#include "platform/foundation/IntegerText.h"
#include "tools/cli/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <ctime>

namespace host {

namespace {

bool startsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

// A span past the end gives no value instead of reading beyond the text; the digits themselves are
// parsed by parseInteger.
std::optional<int> readInt(const std::string& text, size_t pos, size_t len) {
    if (pos + len > text.size()) {
        return std::nullopt;
    }
    return parseInteger<int>(std::string_view(text).substr(pos, len));
}

std::optional<double> readPositive(const std::string& text) {
    double value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed and the value must be above zero: "320" passes, while
    // "320pt", "0" and "-5" fail, and the negated comparison also rejects NaN.
    if (ec != std::errc() || ptr != text.data() + text.size() || !(value > 0)) {
        return std::nullopt;
    }
    return value;
}

// Digits in dot-separated groups: "8" and "8.1.2" pass, while "8.", ".8", "8..1" and "" fail,
// since a dot needs a digit before it and a character after it.
bool isVersion(const std::string& text) {
    bool digitSeen = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9') {
            digitSeen = true;
        } else if (text[i] == '.' && digitSeen && i + 1 < text.size()) {
            digitSeen = false;
        } else {
            return false;
        }
    }
    return digitSeen;
}

std::optional<std::string> serviceURL(const std::string& text) {
    if (!(startsWith(text, "http://") || startsWith(text, "https://")) ||
        text.find_first_of(" \t\r\n") != std::string::npos) {
        return std::nullopt;
    }
    const size_t hostStart = text.find("//") + 2;
    if (hostStart >= text.size() || text[hostStart] == '/') {
        return std::nullopt;
    }
    // The app joins paths straight onto these, so they must end in "/".
    return text.back() == '/' ? text : text + "/";
}

// Splits at every comma with no trimming, so "en,,de" gives "en", "" and "de", and an empty text
// gives one empty item; readValue refuses any empty item.
std::vector<std::string> splitLanguages(const std::string& text) {
    std::vector<std::string> out;
    size_t pos = 0;
    while (true) {
        size_t comma = text.find(',', pos);
        out.push_back(
            text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos));
        if (comma == std::string::npos) {
            return out;
        }
        pos = comma + 1;
    }
}

} // namespace

// An unset variable gives no value and a set but empty one gives an empty string; the callers here
// treat both as absent.
std::optional<std::string> processEnv(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::string(value);
}

std::filesystem::path defaultDeviceRoot(const EnvLookup& env) {
    auto xdg = env("XDG_DATA_HOME");
    // XDG_DATA_HOME counts only when it is absolute; otherwise HOME is used, and without HOME the
    // path is relative to the current folder: ./.local/share/chimora/device.
    if (xdg && !xdg->empty() && xdg->front() == '/') {
        return std::filesystem::path(*xdg) / "chimora" / "device";
    }
    auto home = env("HOME");
    std::filesystem::path base = home && !home->empty() ? *home : std::string(".");
    return base / ".local" / "share" / "chimora" / "device";
}

std::vector<std::string> languagesForLocale(const std::string& localeName) {
    // "zh_CN.UTF-8@variant" → language "zh", territory "CN".
    const std::string name = localeName.substr(0, localeName.find_first_of(".@"));
    // The language is everything before the first "_" or "-"; anything other than zh, including an
    // empty name, gives English.
    const std::string language = name.substr(0, name.find_first_of("_-"));
    if (language != "zh") {
        return {"en"};
    }
    const size_t sep = name.find_first_of("_-");
    const std::string rest = sep == std::string::npos ? "" : name.substr(sep + 1);
    // "zh_TW", "zh_HK", "zh_MO" and script forms like "zh-Hant-TW" (rest "Hant-TW") choose
    // Traditional; plain "zh" and "zh_CN" choose Simplified.
    if (rest == "TW" || rest == "HK" || rest == "MO" || rest == "Hant" ||
        startsWith(rest, "Hant")) {
        return {"zh-Hant"};
    }
    return {"zh-Hans"};
}

std::string regionForEnvironment(const EnvLookup& env, const std::vector<std::string>& languages) {
    // The first of these that names a locale is the one dates are written in, as in POSIX.
    for (const char* name : {"LC_ALL", "LC_TIME", "LANG"}) {
        auto value = env(name);
        if (!value || value->empty()) {
            continue;
        }
        std::string locale = value->substr(0, value->find_first_of(".@"));
        // A C or POSIX locale, or one like ".UTF-8" that is empty once stripped, stops the search,
        // so lower-priority variables are never consulted and the region comes from the languages.
        // Any other locale is returned without its encoding: "de_DE.UTF-8" gives "de_DE".
        if (locale.empty() || locale == "C" || locale == "POSIX") {
            break;
        }
        return locale;
    }
    // Simplified Chinese, Traditional Chinese and English map to a default territory; any other
    // language is returned as it stands, so "fr" stays "fr".
    const std::string first = languages.empty() ? "en" : languages.front();
    if (first == "zh-Hans") {
        return "zh_CN";
    }
    if (first == "zh-Hant") {
        return "zh_TW";
    }
    if (first == "en") {
        return "en_US";
    }
    return first;
}

// Answers seconds since 1970 for a local time in the zone TZ names. Separators are checked at
// fixed positions before any digits are read, so "2026-5-10T15:00", at 15 characters, fails on
// length alone.
std::optional<double> parseLocalTime(const std::string& text) {
    // YYYY-MM-DDTHH:MM or YYYY-MM-DDTHH:MM:SS
    if ((text.size() != 16 && text.size() != 19) || text[4] != '-' || text[7] != '-' ||
        (text[10] != 'T' && text[10] != ' ') || text[13] != ':' ||
        (text.size() == 19 && text[16] != ':')) {
        return std::nullopt;
    }
    auto year = readInt(text, 0, 4);
    auto month = readInt(text, 5, 2);
    auto day = readInt(text, 8, 2);
    auto hour = readInt(text, 11, 2);
    auto minute = readInt(text, 14, 2);
    // The 16-character form has no seconds field, and its seconds count as 0.
    auto second = text.size() == 19 ? readInt(text, 17, 2) : std::optional<int>(0);
    // Years before 1970 are refused.
    if (!year || !month || !day || !hour || !minute || !second || *year < 1970 || *month < 1 ||
        *month > 12 || *day < 1 || *hour > 23 || *minute > 59 || *second > 59) {
        return std::nullopt;
    }
    // The per-field range checks still let through dates like 2026-02-30; year_month_day rejects
    // those by the calendar, leap years included.
    const std::chrono::year_month_day date{std::chrono::year(*year),
                                           std::chrono::month(static_cast<unsigned>(*month)),
                                           std::chrono::day(static_cast<unsigned>(*day))};
    if (!date.ok()) {
        return std::nullopt;
    }
    std::tm tm{};
    tm.tm_year = *year - 1900;
    tm.tm_mon = *month - 1;
    tm.tm_mday = *day;
    tm.tm_hour = *hour;
    tm.tm_min = *minute;
    tm.tm_sec = *second;
    // -1 lets mktime decide whether daylight saving applies on that date in the zone, which tzset
    // reloads from TZ just before the conversion.
    tm.tm_isdst = -1;
    tzset();
    const std::time_t seconds = std::mktime(&tm);
    // mktime reports a time it cannot represent as -1, which becomes no value here.
    if (seconds == static_cast<std::time_t>(-1)) {
        return std::nullopt;
    }
    return static_cast<double>(seconds);
}

namespace {

// Letters, digits, "-" and "_" only, and at least one of them: "zh-Hans" and "de_DE" pass, while
// "de_DE.UTF-8" and "" fail.
bool isNameChars(const std::string& text) {
    return !text.empty() &&
           text.find_first_not_of("abcdefghijklmnopqrstuvwxyz"
                                  "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_") == std::string::npos;
}

// device init gets only device-root, help and the two messenger flags; the run command gets the
// value options plus the headless and version flags, but not the messenger flags.
std::vector<cli::Option> optionsFor(OptionSet set) {
    std::vector<cli::Option> options = {{"device-root", cli::Arity::Value},
                                        {"help", cli::Arity::Flag, 'h'}};
    if (set == OptionSet::DeviceInit) {
        options.insert(options.end(),
                       {{"messenger", cli::Arity::Flag}, {"legacy-messenger", cli::Arity::Flag}});
        return options;
    }
    for (const char* name : {"base-url", "report-url", "system-version", "language", "locale",
                             "screen", "now", "script", "zoom"}) {
        options.push_back({name, cli::Arity::Value});
    }
    options.insert(options.end(), {{"headless", cli::Arity::Flag}, {"version", cli::Arity::Flag}});
    return options;
}

// Checks and stores one option's value; answers why it is refused, empty when taken.
std::string readValue(const std::string& name, const std::string& value, DeviceOptions& options) {
    // Used as the message prefix only by the two URL options, which share one branch.
    const std::string refused = "--" + name;
    if (name == "device-root") {
        if (value.empty()) {
            return "--device-root needs a folder";
        }
        options.deviceRoot = value;
    } else if (name == "base-url" || name == "report-url") {
        auto url = serviceURL(value);
        if (!url) {
            return refused + " must be an http:// or https:// URL, got \"" + value + "\"";
        }
        (name == "base-url" ? options.settings.serviceBaseURL : options.settings.reportURL) = *url;
    } else if (name == "system-version") {
        if (!isVersion(value)) {
            return "--system-version must look like 8.1, got \"" + value + "\"";
        }
        options.settings.systemVersion = value;
    } else if (name == "language") {
        auto languages = splitLanguages(value);
        if (!std::all_of(languages.begin(), languages.end(), isNameChars)) {
            return "--language takes language tags separated by commas, got \"" + value + "\"";
        }
        options.settings.preferredLanguages = std::move(languages);
    } else if (name == "locale") {
        if (!isNameChars(value)) {
            return "--locale takes a locale like de_DE or zh_CN, got \"" + value + "\"";
        }
        options.settings.localeIdentifier = value;
    } else if (name == "zoom") {
        if (value != "1" && value != "2") {
            return "--zoom must be 1 or 2, got \"" + value + "\"";
        }
        options.zoom = value == "1" ? 1 : 2;
    } else if (name == "screen") {
        // Splits at the first 'x': "320x568" gives 320 by 568 points, while "x568", "320x" or
        // "320" lack a side and are refused.
        const size_t x = value.find('x');
        auto width = x == std::string::npos ? std::nullopt : readPositive(value.substr(0, x));
        auto height = x == std::string::npos ? std::nullopt : readPositive(value.substr(x + 1));
        if (!width || !height) {
            return "--screen must be WIDTHxHEIGHT in points, got \"" + value + "\"";
        }
        options.settings.screenWidth = *width;
        options.settings.screenHeight = *height;
    } else if (name == "now") {
        auto seconds = parseLocalTime(value);
        if (!seconds) {
            return "--now must be a local time like 2026-05-10T15:00:00, got \"" + value + "\"";
        }
        options.now = seconds;
    } else if (name == "script") {
        if (value.empty()) {
            return "--script needs a file (or - for standard input)";
        }
        options.script = value;
    }
    // A name with no branch here changes nothing and counts as taken.
    return {};
}

} // namespace

DeviceOptionsResult parseDeviceOptions(const std::vector<std::string>& args, OptionSet set,
                                       const EnvLookup& env) {
    DeviceOptionsResult result;
    // Only the option names for the chosen command are offered, and whatever the parser refuses
    // comes back as its error.
    const cli::CommandLine line = cli::parseCommandLine(args, optionsFor(set));
    if (!line.ok()) {
        result.error = line.error;
        return result;
    }
    // Only the first stray argument is named in the error.
    if (!line.positional.empty()) {
        result.error = "unexpected argument: " + line.positional.front();
        return result;
    }

    DeviceOptions options;
    options.help = line.has("help");
    options.version = line.has("version");
    options.headless = line.has("headless");
    options.messenger = line.has("messenger");
    options.legacyMessenger = line.has("legacy-messenger");
    // Values are checked in the order the parser lists them; the first refusal ends parsing
    // without setting result.options.
    for (const auto& [name, value] : line.values) {
        if (auto refused = readValue(name, value, options); !refused.empty()) {
            result.error = std::move(refused);
            return result;
        }
    }

    // Defaults are filled after the given values, and only for options that were not given, so an
    // explicit value is never overridden.
    if (!line.value("device-root")) {
        options.deviceRoot = defaultDeviceRoot(env);
    }
    // This default reads LANG alone, so LC_ALL=zh_TW.UTF-8 with LANG unset still gives English.
    if (!line.value("language")) {
        options.settings.preferredLanguages = languagesForLocale(env("LANG").value_or(""));
    }
    // This runs after the languages are settled, so with no locale variables set, --language
    // zh-Hant yields zh_TW as the region.
    if (!line.value("locale")) {
        options.settings.localeIdentifier =
            regionForEnvironment(env, options.settings.preferredLanguages);
    }
    result.options = std::move(options);
    return result;
}

std::string usageText() {
    return "Usage: chimora [OPTIONS]\n"
           "       chimora device init [--device-root DIR] [--messenger] [--legacy-messenger]\n"
           "\n"
           "Runs Chimora on a simulated phone whose files live in a folder of this machine.\n"
           "\n"
           "Options:\n"
           "  --device-root DIR      the device's files (default "
           "$XDG_DATA_HOME/chimora/device)\n"
           "  --base-url URL         catalogue service (default from the build)\n"
           "  --report-url URL       usage-report service (default from the build)\n"
           "  --system-version V     system version the device reports (default 8.1)\n"
           "  --language L[,L...]    preferred languages, first wins (default from LANG)\n"
           "  --locale ID            region format of dates, e.g. de_DE (default from LC_ALL,\n"
           "                         LC_TIME or LANG, else from the first language)\n"
           "  --screen WxH           screen size in points (default 320x568)\n"
           "  --now TIME             device clock starts at this local time, e.g.\n"
           "                         2026-05-10T15:00:00 (TZ sets the zone)\n"
           "  --headless             no window\n"
           "  --zoom 1|2             window pixels per point (default 2, 1 when the display\n"
           "                         is too small)\n"
           "  --script FILE          run an automation script (- for standard input) and exit\n"
           "  --help                 this text\n"
           "  --version              the program's version\n"
           "\n"
           "device init:\n"
           "  --messenger            install a messenger under\n"
           "                         /var/mobile/Containers/Bundle/Application/<UUID>/\n"
           "  --legacy-messenger     also one under /var/mobile/Applications/<UUID>/\n";
}

} // namespace host
