#pragma once
// Brings a tone into the catalogue's files folder: its sound as `<id>.caf` and its icon as
// `<id>.png` (or `<id>-N.caf` and `<id>-N.png` when those are taken), measured the way the
// lists show them. Both the operator's `add` and the demo seeder go through it, so every tone
// is named, measured and cleaned up alike.
#include "service/CatalogueStore.h"
#include "service/IconPainter.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace chimora::service {

// A file that could not be written or read back; nothing of the tone stays behind.
class ImportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ToneImporter {
public:
    // Makes the sound file at the path given; false when it cannot.
    using SoundWriter = std::function<bool(const std::filesystem::path&)>;
    // A PNG file copied as it is, or a look to paint.
    using IconSource = std::variant<std::filesystem::path, IconPainter::Look>;

    explicit ToneImporter(std::filesystem::path filesDir);

    // Writes the tone's files after its identifier and sets its file, icon, duration (whole
    // seconds, at least 1) and size (kilobytes to a tenth). The sound must read back as a
    // Core Audio Format file. Throws ImportError, having removed what it wrote.
    void writeFiles(Tone& tone, const SoundWriter& sound, const IconSource& icon) const;

    // Adds a copy of `source` as a new tone under the next free identifier, with the name,
    // category and flags of `draft`; the row and the files come together or not at all.
    // Throws ImportError, or StoreError when the database fails.
    Tone add(CatalogueStore& store, Tone draft, const std::filesystem::path& source,
             const IconSource& icon) const;

    // Moves the files of a tone written by an importer of `staged` into this importer's
    // folder under the first names that no tone of `store` names and no file holds, so nothing
    // a client may be reading is touched; sets the tone's file and icon. Run it inside the
    // store's transaction. Answers the paths it filled, for the caller to remove should the
    // rows not follow. Throws ImportError, having removed what it moved.
    std::vector<std::filesystem::path> place(CatalogueStore& store, Tone& tone,
                                             const std::filesystem::path& staged) const;

    // Deletes the files of a tone gone from `store` that no tone names any more; answers a
    // message for each that could not be deleted. Holds the store's write lock meanwhile, so
    // an `add` cannot claim a name between the check and the deletion.
    std::vector<std::string> dropUnused(CatalogueStore& store, const Tone& gone) const;

    struct FileNames {
        std::string sound;
        std::string icon;
    };
    // `<id>.caf` and `<id>.png` for the first attempt, `<id>-N.caf` and `<id>-N.png` for the
    // Nth: never another identifier's plain names.
    static FileNames fileNames(int32_t id, int attempt = 1);

    // A tone's shown name always ends in ".caf".
    static std::string toneName(std::string name);
    static bool isPng(const std::filesystem::path& path);
    static SoundWriter copyOf(const std::filesystem::path& source);

private:
    // The first of `names` that a tone other than `exceptId` names.
    static std::optional<std::string> usedName(CatalogueStore& store, const FileNames& names,
                                               int32_t exceptId);

    std::filesystem::path filesDir_;
};

} // namespace chimora::service
