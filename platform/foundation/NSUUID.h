#pragma once
// A universally unique identifier, random (version 4, variant 10xx), drawn by libuuid from
// the system's entropy so that identifiers made by separate processes never meet.
#include <array>
#include <cstdint>
#include <string>

class NSUUID {
public:
    // A new random identifier.
    NSUUID();

    // Uppercase 8-4-4-4-12 hexadecimal, as the device writes folder names.
    std::string UUIDString() const;
    const std::array<uint8_t, 16>& bytes() const { return bytes_; }

private:
    std::array<uint8_t, 16> bytes_{};
};
