/*
 * Tests `ToneImporter`, which writes a tone's sound and icon into a files directory under names
 * taken from its identifier, measures the sound, and adds rows through a `CatalogueStore`. The
 * fixture builds a temporary directory, names a `files` subdirectory that it does not create, and
 * writes a 2.2-second melody as the source sound. `writeFiles` takes a sound writer (`copyOf` or a
 * lambda) and an icon source (a look to paint or a path to copy), and fills in the tone's file
 * fields. `add` takes an identifier from the store first. The failure tests require an
 * `ImportError` that leaves no file and no row.
 */
#include "service/ToneImporter.h"
#include "service/CatalogueStore.h"
#include "service/ToneFile.h"
#include "tests/service/ServiceHttp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace chimora::service;
using namespace chimora::service::testing;
namespace fs = std::filesystem;

namespace {

class ToneImporterTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "importtest-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        files_ = dir_ / "files";
        source_ = dir_ / "source.caf";
        // 1.0 + 1.2 seconds: rounds to 2.
        ASSERT_TRUE(ToneFile::writeMelody(source_, {{440, 1.0}, {660, 1.2}}, ToneFile::Wave::Sine));
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The `error_code` form makes a missing directory give an empty set instead of throwing.
    std::set<std::string> filesPresent() const {
        std::set<std::string> out;
        std::error_code ec;
        for (fs::directory_iterator it(files_, ec), end; !ec && it != end; it.increment(ec))
            out.insert(it->path().filename().string());
        return out;
    }
    // Has no identifier, so `add` must allocate one.
    static Tone draft(const std::string& name) {
        Tone t;
        t.name = name;
        t.type = 3;
        t.time = 1700000000;
        return t;
    }

    fs::path dir_, files_, source_;
    // A default look makes the importer paint the icon.
    const IconPainter::Look look_{};
};

TEST_F(ToneImporterTest, WritesTheFilesAfterTheIdentifierAndMeasuresTheSound) {
    Tone t;
    t.id = 42;
    // Fills `file`, `icon`, `duration` and `size` on `t` from the copied sound.
    ToneImporter(files_).writeFiles(t, ToneImporter::copyOf(source_), look_);
    EXPECT_EQ(t.file, "42.caf");
    EXPECT_EQ(t.icon, "42.png");
    EXPECT_EQ(t.duration, 2);
    const std::string bytes = fileBytes(source_.string());
    EXPECT_NEAR(t.size, bytes.size() / 1024.0, 0.06);
    EXPECT_EQ(fileBytes((files_ / "42.caf").string()), bytes);
    // The painted icon must be a PNG.
    EXPECT_TRUE(ToneImporter::isPng(files_ / "42.png"));
}

TEST_F(ToneImporterTest, AShortSoundLastsAtLeastASecondAndAGivenIconIsCopied) {
    const fs::path shortTone = dir_ / "short.caf";
    // A 0.3-second sound would round to 0; the expected duration is 1.
    ASSERT_TRUE(ToneFile::writeMelody(shortTone, {{440, 0.3}}, ToneFile::Wave::Bell));
    ToneImporter importer(files_);
    Tone painted;
    painted.id = 1;
    importer.writeFiles(painted, ToneImporter::copyOf(source_), look_);
    Tone t;
    t.id = 2;
    // A path as the icon source is copied byte for byte.
    importer.writeFiles(t, ToneImporter::copyOf(shortTone), files_ / "1.png");
    EXPECT_EQ(t.duration, 1);
    EXPECT_EQ(fileBytes((files_ / "2.png").string()), fileBytes((files_ / "1.png").string()));
}

TEST_F(ToneImporterTest, AFailedImportLeavesNoFileBehind) {
    const fs::path text = dir_ / "text.caf";
    std::ofstream(text) << "not audio at all";
    struct Case {
        const char* why;
        ToneImporter::SoundWriter sound;
        ToneImporter::IconSource icon;
    };
    // A writer that reports failure, a file that is not audio, a missing sound, and a missing icon
    // after a good sound, so a written sound must be removed again.
    const Case cases[] = {
        {"sound not written", [](const fs::path&) { return false; }, look_},
        {"sound not a tone", ToneImporter::copyOf(text), look_},
        {"sound missing", ToneImporter::copyOf(dir_ / "missing.caf"), look_},
        {"icon missing", ToneImporter::copyOf(source_), dir_ / "missing.png"},
    };
    for (const auto& c : cases) {
        Tone t;
        t.id = 7;
        EXPECT_THROW(ToneImporter(files_).writeFiles(t, c.sound, c.icon), ImportError) << c.why;
        EXPECT_TRUE(filesPresent().empty()) << c.why;
        // On failure the tone's file names stay empty.
        EXPECT_TRUE(t.file.empty() && t.icon.empty()) << c.why;
    }
}

TEST_F(ToneImporterTest, NamesEndInCaf) {
    // ".caf" is appended unless the name already ends in lower-case ".caf": "caf" has no dot,
    // "x.CAF" differs in case, and an empty name becomes ".caf".
    const std::pair<const char*, const char*> cases[] = {
        {"bell", "bell.caf"}, {"bell.caf", "bell.caf"}, {"叮 当", "叮 当.caf"},
        {"", ".caf"},         {"caf", "caf.caf"},       {"x.CAF", "x.CAF.caf"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(ToneImporter::toneName(in), out) << in;
}

TEST_F(ToneImporterTest, TheStoreAllocatesTheNextIdentifier) {
    CatalogueStore store(dir_ / "catalogue.db");
    ToneImporter importer(files_);
    // An empty store allocates 1.
    const Tone first = importer.add(store, draft("first"), source_, look_);
    EXPECT_EQ(first.id, 1);
    EXPECT_EQ(first.name, "first.caf");
    Tone seeded = draft("seeded.caf");
    // Inserted directly with identifier 1040, so the next allocation is 1041, one past the
    // greatest; a count of rows plus one would give 3.
    seeded.id = 1040;
    seeded.file = "1040.caf";
    store.addTone(seeded);
    const Tone next = importer.add(store, draft("next.caf"), source_, look_);
    EXPECT_EQ(next.id, 1041);
    EXPECT_EQ(next.file, "1041.caf");

    const auto stored = store.tone(next.id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, "next.caf");
    EXPECT_EQ(stored->type, 3);
    EXPECT_EQ(stored->time, 1700000000);
    EXPECT_EQ(stored->duration, 2);
    EXPECT_EQ(stored->icon, "1041.png");
    EXPECT_EQ(fileBytes((files_ / stored->file).string()), fileBytes(source_.string()));
}

TEST_F(ToneImporterTest, AddsFromSeveralConnectionsAtOnceNeverShareAnIdentifier) {
    { CatalogueStore create(dir_ / "catalogue.db"); }
    constexpr int kWriters = 3;
    constexpr int kEach = 8;
    std::vector<std::thread> writers;
    std::vector<std::vector<int32_t>> ids(kWriters);
    for (int w = 0; w < kWriters; ++w) {
        // Three threads, each with its own store and eight adds, must produce 24 distinct
        // identifiers and 24 rows.
        writers.emplace_back([&, w] {
            // Its own connection, as a second `add` process would have.
            CatalogueStore store(dir_ / "catalogue.db");
            ToneImporter importer(files_);
            for (int i = 0; i < kEach; ++i)
                ids[w].push_back(importer.add(store, draft("t"), source_, look_).id);
        });
    }
    for (auto& t : writers)
        t.join();
    std::set<int32_t> distinct;
    for (const auto& list : ids)
        distinct.insert(list.begin(), list.end());
    EXPECT_EQ(distinct.size(), size_t(kWriters * kEach));
    CatalogueStore store(dir_ / "catalogue.db");
    const auto tones = store.allTones();
    ASSERT_EQ(tones.size(), size_t(kWriters * kEach));
    for (const Tone& t : tones)
        EXPECT_EQ(fileBytes((files_ / t.file).string()), fileBytes(source_.string())) << t.id;
}

TEST_F(ToneImporterTest, AFailedAddLeavesNoRowAndNoFile) {
    CatalogueStore store(dir_ / "catalogue.db");
    ToneImporter importer(files_);
    // A missing icon must leave neither a row nor a file.
    EXPECT_THROW(importer.add(store, draft("a"), source_, dir_ / "missing.png"), ImportError);
    EXPECT_TRUE(store.allTones().empty());
    EXPECT_TRUE(filesPresent().empty());
}

TEST_F(ToneImporterTest, AFileAnotherToneNamesIsNotOverwritten) {
    CatalogueStore store(dir_ / "catalogue.db");
    // Tone 1 plays "2.caf": the next tone would be 2 and write over it.
    Tone odd = draft("odd.caf");
    odd.id = 1;
    odd.file = "2.caf";
    store.addTone(odd);
    fs::create_directories(files_);
    std::ofstream(files_ / "2.caf") << "caff kept";
    // The add is refused rather than overwriting "2.caf", and the store keeps its single row.
    EXPECT_THROW(ToneImporter(files_).add(store, draft("b"), source_, look_), ImportError);
    EXPECT_EQ(fileBytes((files_ / "2.caf").string()), "caff kept");
    EXPECT_EQ(store.allTones().size(), 1u);
}

} // namespace
