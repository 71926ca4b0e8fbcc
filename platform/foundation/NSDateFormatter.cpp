/*
 * Wraps an ICU SimpleDateFormat behind a mutex and builds it lazily. Each setter stores its value
 * and drops the cached Impl. The next format or parse call then builds a new one, as does any call
 * after the effective locale identifier has changed. The ICU locale is always forced to the
 * Gregorian calendar and Latin digits. Every public call takes mutex_; impl() takes no lock
 * itself, so it is only called with mutex_ held.
 */
#include "platform/foundation/NSDateFormatter.h"

#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

struct NSDateFormatter::Impl {
    std::string localeIdentifier;                  // what `format` was built for
    std::unique_ptr<icu::SimpleDateFormat> format; // null when ICU refused the pattern
};

namespace {

// Differs from the device: the calendar and the digits stay Gregorian and Latin in every
// region, so that numeric patterns ("yyyy-MM-dd") read the same for every user.
icu::Locale icuLocale(const std::string& identifier) {
    // An identifier ICU cannot read falls back to en_US instead of producing a formatter with no
    // locale.
    icu::Locale locale(identifier.c_str());
    if (locale.isBogus()) {
        locale = icu::Locale("en_US");
    }
    UErrorCode status = U_ZERO_ERROR;
    locale.setKeywordValue("calendar", "gregorian", status);
    // ICU skips work when the incoming status already holds a failure, so status is reset to let
    // the second keyword be set even if the first failed.
    status = U_ZERO_ERROR;
    locale.setKeywordValue("numbers", "latn", status);
    return locale;
}

} // namespace

NSDateFormatter::NSDateFormatter() : timeZone_(NSTimeZone::localTimeZone()) {}

NSDateFormatter::~NSDateFormatter() = default;

void NSDateFormatter::setDateFormat(std::string pattern) {
    std::lock_guard lock(mutex_);
    format_ = std::move(pattern);
    impl_.reset();
}

void NSDateFormatter::setTimeZone(NSTimeZone zone) {
    std::lock_guard lock(mutex_);
    timeZone_ = std::move(zone);
    impl_.reset();
}

NSLocale NSDateFormatter::locale() const {
    std::lock_guard lock(mutex_);
    return locale_.value_or(NSLocale::currentLocale());
}

void NSDateFormatter::setLocale(NSLocale locale) {
    std::lock_guard lock(mutex_);
    locale_ = std::move(locale);
    impl_.reset();
}

NSDateFormatter::Impl& NSDateFormatter::impl() const {
    // The locale is re-read on each call, so a formatter with no locale set follows the device's
    // current locale from one call to the next.
    const std::string localeIdentifier =
        locale_.value_or(NSLocale::currentLocale()).localeIdentifier();
    if (impl_ && impl_->localeIdentifier == localeIdentifier) {
        return *impl_;
    }
    // The new Impl records the locale before ICU is asked. A refused pattern is then cached as a
    // null format and not retried until a setter runs or the locale changes.
    impl_ = std::make_unique<Impl>();
    impl_->localeIdentifier = localeIdentifier;
    UErrorCode status = U_ZERO_ERROR;
    auto format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(format_),
                                                          icuLocale(localeIdentifier), status);
    if (U_FAILURE(status)) {
        return *impl_;
    }
    format->adoptTimeZone(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone_.name())));
    // Non-lenient parsing makes out-of-range fields such as month 13 fail instead of rolling over
    // into the next field.
    format->setLenient(false);
    impl_->format = std::move(format);
    return *impl_;
}

std::string NSDateFormatter::stringFromDate(NSDate date) const {
    std::lock_guard lock(mutex_);
    if (format_.empty() || !impl().format) {
        return {};
    }
    icu::UnicodeString text;
    // ICU's UDate counts milliseconds, so 86400.5 seconds become 86400500.
    impl().format->format(date.timeIntervalSince1970() * 1000.0, text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::optional<NSDate> NSDateFormatter::dateFromString(const std::string& text) const {
    std::lock_guard lock(mutex_);
    if (format_.empty() || text.empty() || !impl().format) {
        return std::nullopt;
    }
    const icu::UnicodeString input = icu::UnicodeString::fromUTF8(text);
    icu::ParsePosition position(0);
    const UDate ms = impl().format->parse(input, position);
    // An error index marks a failed parse. An index short of the text's length means trailing
    // characters were left over, which the formatter rejects as well.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) {
        return std::nullopt;
    }
    return NSDate{ms / 1000.0};
}
