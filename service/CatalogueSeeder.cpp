/*
 * Builds a generated catalogue and swaps it in for the stored one. A splitmix generator started
 * from the given seed chooses every name, identifier, category, popularity, date, melody and icon
 * look. All tone files are first made in a staging folder inside the files folder. One store
 * transaction then moves them into place, replaces every tone row and rewrites the online
 * parameters, and the moved files are kept only after that transaction commits. The previous
 * tones' files are cleaned up after the commit; failures there come back as problem strings
 * instead of exceptions.
 */
#include "service/CatalogueSeeder.h"

#include "platform/foundation/IntegerText.h"
#include "service/IconPainter.h"
#include "service/ToneFile.h"
#include "service/ToneImporter.h"
#include "service/WrittenFiles.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <signal.h>
#include <unistd.h>

namespace chimora::service {

namespace {

// splitmix64: tiny, and unlike the standard distributions its output is fixed everywhere.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // Uniform in [0, n).
    uint64_t below(uint64_t n) { return next() % n; }
    // Each pick uses exactly one draw, so the number of draws per tone, and with it every later
    // value, depends only on the seed.
    template <class T, std::size_t N> const T& pick(const std::array<T, N>& a) {
        return a[below(N)];
    }

private:
    uint64_t state_;
};

const std::array<const char*, 24> kAdjectives = {
    "Morning", "Silver", "Tiny",    "Happy", "Sleepy", "Bright", "Lucky",  "Rainy",
    "Golden",  "Quiet",  "Crystal", "Funky", "Gentle", "Rapid",  "Sunny",  "Electric",
    "Velvet",  "Frosty", "Retro",   "Wild",  "Soft",   "Jolly",  "Cosmic", "Little"};
const std::array<const char*, 24> kNouns = {
    "Bell",   "Chime", "Drop",    "Ping",  "Whistle", "Bubble", "Knock", "Spark",
    "Breeze", "Echo",  "Pulse",   "Tap",   "Bird",    "Wave",   "Drum",  "Harp",
    "Beep",   "Glow",  "Marimba", "Piano", "Click",   "Rain",   "Star",  "Pop"};
const std::array<const char*, 20> kChinese = {
    "叮咚", "雨滴", "风铃", "清晨", "鸟鸣", "水滴", "流星", "钢琴", "口哨", "心跳",
    "泡泡", "小猫", "敲门", "竹林", "铃声", "萤火", "春雷", "海浪", "木琴", "星光"};

const std::array<uint32_t, 10> kBackgrounds = {0x58a230, 0x2f80ed, 0xeb5757, 0xf2994a, 0x9b51e0,
                                               0x219653, 0x56ccf2, 0xbb6bd9, 0x333344, 0xf2c94c};
const std::array<uint32_t, 3> kForegrounds = {0xffffff, 0x171722, 0xfff4d6};

// Chooses one of four equally likely name shapes. A name already in `used` gets " 2", " 3" and so
// on until it is new, so a second "Echo" becomes "Echo 2". ".caf" is added only after this check.
std::string toneName(Random& rng, std::set<std::string>& used) {
    std::string base;
    switch (rng.below(4)) {
    case 0:
        base = rng.pick(kNouns);
        break;
    case 1:
        base = std::string(rng.pick(kAdjectives)) + " " + rng.pick(kNouns);
        break;
    case 2:
        base = rng.pick(kChinese);
        break;
    default:
        base = std::string(rng.pick(kChinese)) + " " + rng.pick(kNouns);
        break;
    }
    std::string name = base;
    for (int n = 2; used.count(name); ++n)
        name = base + " " + std::to_string(n);
    used.insert(name);
    return name + ".caf";
}

std::vector<ToneFile::Note> melody(Random& rng) {
    // A pentatonic scale keeps random melodies pleasant.
    static const std::array<int, 5> kSteps = {0, 2, 4, 7, 9};
    // The root is one of twelve semitones at or above 220 Hz: a draw of 7 gives about 329.6 Hz.
    double root = 220.0 * std::pow(2.0, static_cast<double>(rng.below(12)) / 12.0);
    // Between 2 and 8 notes, and between 0.5 and 3.0 of total length.
    int notes = 2 + static_cast<int>(rng.below(7));
    double total = 0.5 + static_cast<double>(rng.below(2501)) / 1000.0;
    std::vector<double> weights;
    double sum = 0;
    for (int i = 0; i < notes; ++i) {
        // Each note gets a weight from 1 to 3, and its share of the total length is its weight
        // divided by the sum of the weights.
        weights.push_back(1.0 + static_cast<double>(rng.below(3)));
        sum += weights.back();
    }
    std::vector<ToneFile::Note> out;
    for (int i = 0; i < notes; ++i) {
        // A scale step plus 0 to 2 octaves, giving up to three octaves above the root.
        int step = kSteps[rng.below(kSteps.size())] + 12 * static_cast<int>(rng.below(3));
        // Rests are never the first or last note, and each inner note has a one-in-six chance of
        // being one. A rest is written with a frequency of 0.
        bool rest = i > 0 && i + 1 < notes && rng.below(6) == 0;
        // With weights 1, 3 and 2 and a total of 1.2, the lengths are 0.2, 0.6 and 0.4, which add
        // back up to the total.
        out.push_back({rest ? 0.0 : root * std::pow(2.0, step / 12.0), total * weights[i] / sum});
    }
    return out;
}

// A fresh folder the new tones are made in; gone with whatever is left in it. Its name
// carries the process's id, so that folders left by a killed seeding can be told from those
// of one still running.
class StagingFolder {
public:
    // Leftovers from dead processes are swept away first. mkdtemp then replaces the six X's to
    // give a new folder named ".staging-<pid>-" followed by those six characters.
    explicit StagingFolder(const std::filesystem::path& parent) {
        sweep(parent);
        std::string pattern = (parent / (kPrefix + std::to_string(getpid()) + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a folder in " + parent.string() + ": " +
                                     std::strerror(errno));
        path_ = pattern;
    }
    // Removes the folder and whatever is still in it. Errors are ignored, so the destructor never
    // throws.
    ~StagingFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    static constexpr const char* kPrefix = ".staging-";

    // Removes only staging folders whose process no longer exists. Folders of running processes,
    // including this one, and names without a readable number are left alone.
    static void sweep(const std::filesystem::path& parent) {
        std::error_code ec;
        for (std::filesystem::directory_iterator it(parent, ec), end; !ec && it != end;
             it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (name.rfind(kPrefix, 0) != 0)
                continue;
            const auto dash = name.find('-', std::strlen(kPrefix));
            const auto pid =
                parseInteger<pid_t>(name.substr(std::strlen(kPrefix), dash - std::strlen(kPrefix)));
            std::error_code removed;
            // Signal 0 only checks that the process exists. Any result other than ESRCH, such as
            // EPERM for another user's process, keeps the folder.
            if (pid && *pid > 0 && kill(*pid, 0) != 0 && errno == ESRCH)
                std::filesystem::remove_all(it->path(), removed);
        }
    }

    std::filesystem::path path_;
};

} // namespace

std::vector<std::string> CatalogueSeeder::seed(CatalogueStore& store,
                                               const std::filesystem::path& filesDir,
                                               const Options& options) {
    // Rejected before any folder or file is created.
    if (options.count < 0)
        throw std::runtime_error("count must not be negative");
    // Any failure is wrapped in a message saying the catalogue is unchanged; the transaction and
    // the staging cleanup are what keep that true.
    try {
        return replaceTones(store, filesDir, options);
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("seeding failed, the catalogue is unchanged: ") +
                                 e.what());
    }
}

std::vector<std::string> CatalogueSeeder::replaceTones(CatalogueStore& store,
                                                       const std::filesystem::path& filesDir,
                                                       const Options& options) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(filesDir, ec);
    if (ec)
        throw std::runtime_error("cannot create " + filesDir.string() + ": " + ec.message());
    // Inside the files folder, so moving a file in is a rename on the same file system.
    const StagingFolder staging(filesDir);
    const ToneImporter staged(staging.path());
    Random rng(options.seed);
    std::set<std::string> used;
    std::vector<Tone> tones;
    // Identifiers start somewhere from 1000 to 1099 and rise by 1 to 5 each time, so they are
    // unique and increasing.
    int32_t id = 1000 + static_cast<int32_t>(rng.below(100));
    bool anyRecommended = false;
    for (int i = 0; i < options.count; ++i) {
        Tone t;
        t.id = id;
        id += 1 + static_cast<int32_t>(rng.below(5));
        t.name = toneName(rng, used);
        // The first five cover every category, so each category list has something.
        t.type = i < 5 ? i + 1 : 1 + static_cast<int32_t>(rng.below(5));
        // About one tone in four is recommended. If none is by the last tone, the last one is
        // forced, so any catalogue with at least one tone has a recommended tone.
        t.recommended = rng.below(4) == 0 || (!anyRecommended && i + 1 == options.count);
        anyRecommended = anyRecommended || t.recommended;
        uint64_t popularity = rng.below(1000);
        // Squaring skews downloads low: a draw of 500 gives 2500, and the highest possible is
        // 9980.
        t.downloads = static_cast<int32_t>(popularity * popularity / 100);
        // Each time lies less than 120 days before options.latestTime.
        t.time = options.latestTime - static_cast<int64_t>(rng.below(120 * 86400));

        const auto wave = static_cast<ToneFile::Wave>(rng.below(4));
        const auto notes = melody(rng);
        IconPainter::Look look;
        look.background = rng.pick(kBackgrounds);
        look.foreground = rng.pick(kForegrounds);
        look.shape = static_cast<IconPainter::Shape>(rng.below(6));
        // The tone file and icon are written into the staging folder through the caller's
        // writeSound, given this tone's notes and wave.
        staged.writeFiles(
            t, [&](const fs::path& path) { return options.writeSound(path, notes, wave); }, look);
        tones.push_back(std::move(t));
    }
    const fs::path appIcon = staging.path() / "app.png";
    if (!IconPainter::paint(appIcon, {0x171722, 0x58a230, IconPainter::Shape::Note}))
        throw std::runtime_error("cannot write " + appIcon.string());

    const ToneImporter target(filesDir);
    std::vector<Tone> old;
    // Moved into the served folder: removed unless their rows are committed.
    WrittenFiles placed;
    // If anything inside throws, the transaction does not commit and `placed` removes the files it
    // has already moved.
    store.transaction([&] {
        // Read under the write lock: a tone added meanwhile is replaced, files and all.
        old = store.allTones();
        // place moves each staged file into the served folder, and its result is recorded in
        // `placed` so the move can be undone.
        for (auto& t : tones)
            placed.add(target.place(store, t, staging.path()));
        store.removeAllTones();
        for (const auto& t : tones)
            store.addTone(t);
        writeConfig(store);
    });
    // Reached only after the commit, so from here on the moved files stay.
    placed.keep();

    // The new catalogue is served from here on: what fails now is only left over.
    std::vector<std::string> problems;
    // A rename swaps the whole file, so a reader gets the old icon or the new one.
    fs::rename(appIcon, filesDir / "app.png", ec);
    if (ec)
        problems.push_back("could not replace " + (filesDir / "app.png").string() + ": " +
                           ec.message());
    // Errors while dropping files are reported as problems, because the new catalogue is already
    // committed.
    try {
        for (const auto& t : old) {
            // Deletes an old tone's files unless a tone still in the store names them, so files
            // shared with new tones survive.
            auto dropped = target.dropUnused(store, t);
            problems.insert(problems.end(), dropped.begin(), dropped.end());
        }
    } catch (const std::exception& e) {
        problems.push_back(std::string("could not delete the replaced tones' files: ") + e.what());
    }
    return problems;
}

// Rewrites only the online parameters, in a transaction of their own, and leaves the tones alone.
void CatalogueSeeder::seedConfig(CatalogueStore& store) {
    store.transaction([&] { writeConfig(store); });
}

void CatalogueSeeder::writeConfig(CatalogueStore& store) {
    // Values are stored exactly as written here, "{{base}}" placeholders included.
    static const std::array<std::pair<const char*, const char*>, 14> kConfig = {{
        {"UPID_SHARE_TEXT_EN", "I give my chats their own sound with Chimora: short, free message "
                               "tones in five categories. Try it!"},
        {"UPID_SHARE_TEXT_HANS", "我在用 Chimora 给聊天换上专属的提示音：五大分类，短小免费。"
                                 "你也来试试吧！"},
        {"UPID_SHARE_TEXT_HANT", "我在用 Chimora 給聊天換上專屬的提示音：五大分類，短小免費。"
                                 "你也來試試吧！"},
        {"UPID_BBS_URL_En", "{{base}}bbs/"},
        {"UPID_BBS_URL_Hans", "{{base}}bbs/"},
        {"UPID_BBS_URL_Hant", "{{base}}bbs/"},
        {"UPID_RECOMMANDED_APP_Name_En", "Chimora Pro"},
        {"UPID_RECOMMANDED_APP_Name_Hans", "Chimora 专业版"},
        {"UPID_RECOMMANDED_APP_Name_Hant", "Chimora 專業版"},
        {"UPID_RECOMMANDED_APP_DESC_En", "More tones, no ads"},
        {"UPID_RECOMMANDED_APP_DESC_Hans", "更多提示音，没有广告"},
        {"UPID_RECOMMANDED_APP_DESC_Hant", "更多提示音，沒有廣告"},
        {"UPID_RECOMMANDED_APP_ICON_URL", "{{base}}icons/app.png"},
        {"UPID_RECOMMANDED_APP_URL", "cydia://package/com.chimora.pro"},
    }};
    // Each key is written with setConfig inside the caller's transaction.
    for (const auto& [key, value] : kConfig)
        store.setConfig(key, value);
}

} // namespace chimora::service
