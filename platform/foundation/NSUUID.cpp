/*
 * Copies libuuid's 16 random bytes into a fixed array, and copies them back out to format them as
 * uppercase hyphenated text.
 */
#include "platform/foundation/NSUUID.h"

#include <uuid/uuid.h>

NSUUID::NSUUID() {
    uuid_t id;
    uuid_generate_random(id);
    static_assert(sizeof id == 16);
    for (size_t i = 0; i < bytes_.size(); ++i) {
        bytes_[i] = id[i];
    }
}

std::string NSUUID::UUIDString() const {
    uuid_t id;
    for (size_t i = 0; i < bytes_.size(); ++i) {
        id[i] = bytes_[i];
    }
    // 36 characters plus the terminating NUL that uuid_unparse_upper writes.
    char text[37];
    uuid_unparse_upper(id, text);
    return text;
}
