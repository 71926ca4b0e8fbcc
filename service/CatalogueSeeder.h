#pragma once

#include "service/CatalogueStore.h"
#include "service/ToneFile.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace chimora::service {

// Fills a catalogue with demo tones: synthesized melodies, drawn icons, varied names,
// categories, download counts and times. Everything follows from the seed, so the same seed
// gives the same rows and byte-identical files.
class CatalogueSeeder {
public:
    struct Options {
        int count = 60;
        uint64_t seed = 1;
        // Time of the newest possible tone; fixed so that a seed always gives the same rows.
        int64_t latestTime = 1735689600; // 2025-01-01 00:00 UTC
        // Makes each tone's sound file; false when it cannot.
        std::function<bool(const std::filesystem::path&, const std::vector<ToneFile::Note>&,
                           ToneFile::Wave)>
            writeSound = ToneFile::writeMelody;
    };

    // Replaces the catalogue's tones (and their files) with a demo set and sets the online
    // parameters, all or nothing for the served catalogue: the new files are made aside and
    // moved in under names no tone uses, the rows change in one transaction, and the old
    // files go only once it is committed. Throws std::runtime_error, the catalogue unchanged,
    // on failure. Answers what could not be cleaned up after the change (old files left).
    static std::vector<std::string>
    seed(CatalogueStore& store, const std::filesystem::path& filesDir, const Options& options);
    // The online parameters the app reads: share texts, forum address, recommended app.
    static void seedConfig(CatalogueStore& store);

private:
    static std::vector<std::string> replaceTones(CatalogueStore& store,
                                                 const std::filesystem::path& filesDir,
                                                 const Options& options);
    static void writeConfig(CatalogueStore& store);
};

} // namespace chimora::service
