#include "service/ToneImporter.h"

#include "service/ToneFile.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <utility>

namespace chimora::service {

namespace fs = std::filesystem;

namespace {

// Removes the files it was given unless released: a failed import leaves nothing behind.
class WrittenFiles {
public:
    ~WrittenFiles() {
        std::error_code ec;
        for (const auto& path : paths_)
            fs::remove(path, ec);
    }
    void add(fs::path path) { paths_.push_back(std::move(path)); }
    void keep() { paths_.clear(); }

private:
    std::vector<fs::path> paths_;
};

bool copyFile(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    return !ec;
}

} // namespace

ToneImporter::ToneImporter(fs::path filesDir) : filesDir_(std::move(filesDir)) {}

void ToneImporter::writeFiles(Tone& tone, const SoundWriter& sound, const IconSource& icon) const {
    std::error_code ec;
    fs::create_directories(filesDir_, ec);
    if (ec)
        throw ImportError("cannot create " + filesDir_.string() + ": " + ec.message());
    const std::string file = std::to_string(tone.id) + ".caf";
    const std::string iconFile = std::to_string(tone.id) + ".png";
    const fs::path soundPath = filesDir_ / file;
    const fs::path iconPath = filesDir_ / iconFile;

    WrittenFiles written;
    written.add(soundPath);
    if (!sound(soundPath))
        throw ImportError("cannot write " + soundPath.string());
    const auto info = ToneFile::inspect(soundPath);
    const auto bytes = fs::file_size(soundPath, ec);
    if (!info || ec)
        throw ImportError("cannot read back " + soundPath.string());

    written.add(iconPath);
    const bool iconWritten = std::holds_alternative<fs::path>(icon)
                                 ? copyFile(std::get<fs::path>(icon), iconPath)
                                 : IconPainter::paint(iconPath, std::get<IconPainter::Look>(icon));
    if (!iconWritten)
        throw ImportError("cannot write " + iconPath.string());

    written.keep();
    tone.file = file;
    tone.icon = iconFile;
    tone.duration = std::max(1, static_cast<int32_t>(std::lround(info->seconds)));
    tone.size = std::round(static_cast<double>(bytes) / 1024.0 * 10) / 10;
}

Tone ToneImporter::add(CatalogueStore& store, Tone draft, const fs::path& source,
                       const IconSource& icon) const {
    draft.name = toneName(std::move(draft.name));
    // The row may still fail after the files are in place: then the files go as well.
    WrittenFiles written;
    Tone added = store.addNewTone(std::move(draft), [&](Tone& tone) {
        // A file another tone names would be overwritten: refuse rather than lose it.
        for (const std::string& name :
             {std::to_string(tone.id) + ".caf", std::to_string(tone.id) + ".png"}) {
            if (store.fileInUse(name, tone.id))
                throw ImportError(name + " is already used by another tone");
        }
        writeFiles(tone, copyOf(source), icon);
        written.add(filesDir_ / tone.file);
        written.add(filesDir_ / tone.icon);
    });
    written.keep();
    return added;
}

std::string ToneImporter::toneName(std::string name) {
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".caf") != 0)
        name += ".caf";
    return name;
}

bool ToneImporter::isPng(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    char signature[8] = {};
    in.read(signature, 8);
    return in && std::string(signature, 8) == "\x89PNG\r\n\x1a\n";
}

ToneImporter::SoundWriter ToneImporter::copyOf(const fs::path& source) {
    return [source](const fs::path& to) { return copyFile(source, to); };
}

} // namespace chimora::service
