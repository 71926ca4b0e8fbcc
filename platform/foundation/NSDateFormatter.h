#pragma once
// Formats and parses dates with a UTS #35 pattern ("yyyy-MM-dd HH:mm", "M月d日", "eee") in
// a locale: names of months and weekdays follow it. Parsing is strict and must consume the
// whole text.
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSLocale.h"
#include "platform/foundation/NSTimeZone.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>

class NSDateFormatter {
public:
    // Empty pattern, the local time zone of the moment, the user's current locale.
    NSDateFormatter();
    ~NSDateFormatter();
    NSDateFormatter(const NSDateFormatter&) = delete;
    NSDateFormatter& operator=(const NSDateFormatter&) = delete;

    const std::string& dateFormat() const { return format_; }
    void setDateFormat(std::string pattern);
    const NSTimeZone& timeZone() const { return timeZone_; }
    void setTimeZone(NSTimeZone zone);
    // Until a locale is set, the formatter follows the user's current one.
    NSLocale locale() const;
    void setLocale(NSLocale locale);

    // Empty for an empty pattern.
    std::string stringFromDate(NSDate date) const;
    // Absent when the text does not match the pattern as a whole.
    std::optional<NSDate> dateFromString(const std::string& text) const;

private:
    struct Impl;
    Impl& impl() const; // built from pattern and zone when either changed

    std::string format_;
    NSTimeZone timeZone_;
    std::optional<NSLocale> locale_;
    mutable std::mutex mutex_;
    mutable std::unique_ptr<Impl> impl_;
};
