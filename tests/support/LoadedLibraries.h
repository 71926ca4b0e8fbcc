#pragma once
// Whether this process has a shared library mapped, by a part of its file name: tests of
// libraries that must be opened on first use, not at start.
#include <fstream>
#include <string>

inline bool isLibraryLoaded(const std::string& namePart) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find(namePart) != std::string::npos) {
            return true;
        }
    }
    return false;
}
