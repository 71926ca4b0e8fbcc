/*
 * Puts tone files into the files folder under names built from the tone's identifier and keeps
 * them in step with the catalogue rows. add() runs inside the store's addNewTone, so the
 * identifier is picked, both files are written and checked by writeFiles(), and the row is stored
 * while other writers wait. Written paths are tracked in WrittenFiles until keep() marks the step
 * done. place() moves staged files to the first free numbered names, and dropUnused() deletes a
 * removed tone's files once no row names them.
 */
#include "service/ToneImporter.h"

#include "service/ToneFile.h"
#include "service/WrittenFiles.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <utility>

namespace chimora::service {

namespace fs = std::filesystem;

namespace {

// A name the row may carry that stays inside the files folder.
bool isPlainFileName(const std::string& name) {
    // Rejects empty names, "." and "..", and any name with a slash, so joining it to filesDir_
    // names an entry directly inside that folder.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// Overwrites an existing target; any failure, a missing source included, answers false instead of
// throwing.
bool copyFile(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    return !ec;
}

} // namespace

ToneImporter::ToneImporter(fs::path filesDir) : filesDir_(std::move(filesDir)) {}

void ToneImporter::writeFiles(Tone& tone, const SoundWriter& sound, const IconSource& icon) const {
    std::error_code ec;
    // Creates the folder and its parents when missing; a folder that already exists is no error.
    fs::create_directories(filesDir_, ec);
    if (ec)
        throw ImportError("cannot create " + filesDir_.string() + ": " + ec.message());
    // The names come from the identifier alone: tone 42 writes "42.caf" and "42.png".
    const auto [file, iconFile] = fileNames(tone.id);
    const fs::path soundPath = filesDir_ / file;
    const fs::path iconPath = filesDir_ / iconFile;

    WrittenFiles written;
    written.add(soundPath);
    if (!sound(soundPath))
        throw ImportError("cannot write " + soundPath.string());
    // The sound is read back, so duration and size describe the stored file; an unreadable result
    // stops the add.
    const auto info = ToneFile::inspect(soundPath);
    const auto bytes = fs::file_size(soundPath, ec);
    if (!info || ec)
        throw ImportError("cannot read back " + soundPath.string());

    written.add(iconPath);
    // The icon source is either a file to copy or a look to paint.
    const bool iconWritten = std::holds_alternative<fs::path>(icon)
                                 ? copyFile(std::get<fs::path>(icon), iconPath)
                                 : IconPainter::paint(iconPath, std::get<IconPainter::Look>(icon));
    if (!iconWritten)
        throw ImportError("cannot write " + iconPath.string());

    // Reached only when both files are in place, so the tone's fields change only on success.
    written.keep();
    tone.file = file;
    tone.icon = iconFile;
    // Rounded to whole seconds, never below 1: 0.4 s gives 1 and 2.6 s gives 3.
    tone.duration = std::max(1, static_cast<int32_t>(std::lround(info->seconds)));
    // Kilobytes to one decimal: 1500 bytes is 1.4648 KB, times 10 rounds to 15, which gives 1.5.
    tone.size = std::round(static_cast<double>(bytes) / 1024.0 * 10) / 10;
}

Tone ToneImporter::add(CatalogueStore& store, Tone draft, const fs::path& source,
                       const IconSource& icon) const {
    draft.name = toneName(std::move(draft.name));
    // The row may still fail after the files are in place: then the files go as well.
    WrittenFiles written;
    Tone added = store.addNewTone(std::move(draft), [&](Tone& tone) {
        // A file another tone names would be overwritten: refuse rather than lose it.
        if (auto used = usedName(store, fileNames(tone.id), tone.id))
            throw ImportError(*used + " is already used by another tone");
        writeFiles(tone, copyOf(source), icon);
        // Tracked here too, because the row may still fail to be written after prepare returns.
        written.add(filesDir_ / tone.file);
        written.add(filesDir_ / tone.icon);
    });
    written.keep();
    return added;
}

std::vector<fs::path> ToneImporter::place(CatalogueStore& store, Tone& tone,
                                          const fs::path& staged) const {
    constexpr int kAttempts = 1000;
    // The staged folder holds the files under the plain identifier names.
    const FileNames from = fileNames(tone.id);
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        // Attempt 1 gives the plain names and later attempts add a suffix: tone 42 tries "42.caf",
        // then "42-2.caf", "42-3.caf" and so on.
        const FileNames to = fileNames(tone.id, attempt);
        std::error_code ec;
        // Every current tone counts, its own old row too: the old rows stay served until
        // the new ones are committed.
        if (usedName(store, to, 0) || fs::exists(filesDir_ / to.sound, ec) ||
            fs::exists(filesDir_ / to.icon, ec))
            continue;
        WrittenFiles moved;
        for (const auto& [source, target] :
             {std::pair{from.sound, to.sound}, {from.icon, to.icon}}) {
            // If the second rename fails, the first moved file is still tracked by moved and not
            // kept.
            fs::rename(staged / source, filesDir_ / target, ec);
            if (ec)
                throw ImportError("cannot move " + (staged / source).string() + " to " +
                                  (filesDir_ / target).string() + ": " + ec.message());
            moved.add(filesDir_ / target);
        }
        moved.keep();
        tone.file = to.sound;
        tone.icon = to.icon;
        return {filesDir_ / to.sound, filesDir_ / to.icon};
    }
    // Reached only after all 1000 candidate names were taken.
    throw ImportError("no free file name for tone " + std::to_string(tone.id));
}

std::vector<std::string> ToneImporter::dropUnused(CatalogueStore& store, const Tone& gone) const {
    std::vector<std::string> problems;
    // The check and the delete share one transaction, so no row naming the file can be added
    // between them.
    store.transaction([&] {
        for (const auto& file : {gone.file, gone.icon}) {
            // Names that are not plain, and files still named by any row (exceptId 0 excludes
            // none), are left in place.
            if (!isPlainFileName(file) || store.fileInUse(file, 0))
                continue;
            std::error_code ec;
            fs::remove(filesDir_ / file, ec);
            // A failed delete is reported rather than thrown, so the other file is still tried.
            if (ec)
                problems.push_back("could not delete " + (filesDir_ / file).string() + ": " +
                                   ec.message());
        }
    });
    return problems;
}

ToneImporter::FileNames ToneImporter::fileNames(int32_t id, int attempt) {
    const std::string stem =
        std::to_string(id) + (attempt > 1 ? "-" + std::to_string(attempt) : std::string());
    return {stem + ".caf", stem + ".png"};
}

std::optional<std::string> ToneImporter::usedName(CatalogueStore& store, const FileNames& names,
                                                  int32_t exceptId) {
    // The sound name is checked first; the first name in use is answered.
    for (const std::string* name : {&names.sound, &names.icon})
        if (store.fileInUse(*name, exceptId))
            return *name;
    return std::nullopt;
}

std::string ToneImporter::toneName(std::string name) {
    // "ring" becomes "ring.caf" and "ring.caf" stays as it is; the check is case-sensitive, so
    // "ring.CAF" becomes "ring.CAF.caf".
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".caf") != 0)
        name += ".caf";
    return name;
}

bool ToneImporter::isPng(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    char signature[8] = {};
    in.read(signature, 8);
    // A file shorter than eight bytes fails the read and counts as not a PNG.
    return in && std::string(signature, 8) == "\x89PNG\r\n\x1a\n";
}

ToneImporter::SoundWriter ToneImporter::copyOf(const fs::path& source) {
    // The source path is captured by value; the copy runs only when the writer is called.
    return [source](const fs::path& to) { return copyFile(source, to); };
}

} // namespace chimora::service
