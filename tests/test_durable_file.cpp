// Replacing a file in one step: what the save does in each situation a player's folder can be in,
// run as an unprivileged user so permissions bind, and the sweep of temporaries left by killed saves.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/DurableFile.h"
#include "support/TestSupport.h"

namespace velkaron {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TTempDir;
using test::WriteFile;
using TBytes = std::vector<std::uint8_t>;

// Everything under the folder, links not followed: each entry's kind, permissions and content.
using TTree = std::map<std::string, std::string>;

// Both sides of the comparison build their text here: Describe from a file on the disk, the tests
// from the mode and bytes they expect. A mode of 0640 gives "file 0640 " and then the content, so
// one string compare checks both. The prefix takes 11 bytes with its terminator, within the 16.
std::string FileEntry(mode_t mode, const TBytes& bytes) {
    char text[16];
    std::snprintf(text, sizeof text, "file %04o ", static_cast<unsigned>(mode));
    return text + std::string(bytes.begin(), bytes.end());
}

std::string Describe(const fs::path& path) {
    struct stat st {};
    // lstat, not stat, so a link is described as itself. With stat, a link overwritten by an
    // ordinary file of the same content could look unchanged.
    if (lstat(path.c_str(), &st) != 0) return "gone";
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    if (S_ISLNK(st.st_mode)) return "link to " + fs::read_symlink(path).string();
    if (S_ISDIR(st.st_mode)) return std::string("folder ") + mode;
    // A pipe has to return before ReadFile, as opening one that has no writer can block the test
    // for good.
    if (!S_ISREG(st.st_mode)) return "special";
    return FileEntry(st.st_mode & 07777, ReadFile(path));
}

// Keys are paths relative to the folder, such as "real/scores". The folder itself gets no entry,
// so its own permissions are not part of any comparison.
TTree Tree(const fs::path& folder) {
    TTree tree;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        tree[entry.path().lexically_relative(folder).string()] = Describe(entry.path());
    return tree;
}

mode_t Umask() {
    // The mask can only be read by setting it, so it is zero for a moment and then put back. It
    // belongs to the whole process: a file created by another thread in between would miss it.
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// The old content is longer than the new and made of another letter, so a save that wrote over the
// old file without shortening it would leave 20 bytes of 'o' at the end and be noticed.
const TBytes OldContent(400, 'o');
const TBytes NewContent(380, 'n');

// The mode is set after writing, because a mode given at creation would be cut by the umask and
// 0444 has to come after the content. A failed ASSERT here leaves only Put, not the test that
// called it.
void Put(const fs::path& file, const TBytes& bytes, mode_t mode) {
    WriteFile(file, bytes);
    ASSERT_EQ(chmod(file.c_str(), mode), 0);
}

// Error and Holder go together: with no Error, Holder must name a file, and with an Error it is
// not read and stays nullptr.
struct TSituation {
    const char* Name;
    std::function<void(const fs::path& folder)> Prepare;
    const char* Error;   // nullptr: the file is replaced
    const char* Holder;  // the file that takes the new content, under the folder
    bool FolderFlushFails = false;
    bool SmallFileSizeLimit = false;  // 100 bytes
};

// GoogleTest finds this by its name and argument types and prints the situation's name in failure
// messages.
void PrintTo(const TSituation& situation, std::ostream* out) {
    *out << situation.Name;
}

class DurableFileSituation : public testing::TestWithParam<TSituation> {};

// A failed replacement changes nothing at all; one that works changes only the file's content.
TEST_P(DurableFileSituation, ReplacesTheContentOrChangesNothing) {
    TTempDir dir;
    test::AsUnprivilegedUser(dir.Path(), [&] {
        const TSituation& situation = GetParam();
        const fs::path folder = dir.Path() / "folder";
        fs::create_directory(folder);
        situation.Prepare(folder);
        // Taken after Prepare and before the save. For a failing situation this is the whole
        // expectation, so a temporary file left behind fails the test too.
        const TTree before = Tree(folder);
        TTree expected = before;
        if (!situation.Error) {
            // The old file's permissions stay; a new one gets the usual ones.
            struct stat old {};
            // stat has to run before the save, while the old mode can still be read. Holder names
            // the real file, not the link to it, and the links keep their entries from before, so
            // a save that replaced a link by a file would fail.
            const bool existed = stat((folder / situation.Holder).c_str(), &old) == 0;
            // An old file of 0640 stays 0640. A new one starts from 0666 less the umask: with 022
            // that is 0644.
            expected[situation.Holder] = FileEntry(existed ? old.st_mode & 07777 : 0666 & ~Umask(), NewContent);
        }

        std::optional<std::string> error;
        {
            // Both faults live only in this block, so they are gone before the folder is read and
            // compared below.
            std::optional<test::TFailingFolderSync> failingSync;
            if (situation.FolderFlushFails) failingSync.emplace();
            std::optional<test::TFileSizeLimit> limit;
            // The 380 new bytes do not fit in 100, so the write fails. The expected "I/O error 27"
            // carries EFBIG, the Linux error number for a file that is too large.
            if (situation.SmallFileSizeLimit) limit.emplace(100);
            try {
                ReplaceFile(folder / "HiScore.tab", NewContent);
            } catch (const EInOutError& e) {
                error = e.what();
            }
        }
        // Some situations leave the folder at 0555, in which its owner cannot delete entries, so
        // without this the temporary folder could not be removed by that user.
        chmod(folder.c_str(), 0755);

        EXPECT_EQ(error.value_or("(replaced)"), situation.Error ? situation.Error : "(replaced)");
        EXPECT_EQ(Tree(folder), expected);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Each, DurableFileSituation,
    testing::Values(TSituation{"OrdinaryFile", [](const fs::path& f) { Put(f / "HiScore.tab", OldContent, 0640); },
                               nullptr, "HiScore.tab"},
                    TSituation{"NoFileYet", [](const fs::path&) {}, nullptr, "HiScore.tab"},
                    TSituation{"FolderReadOnly",
                               [](const fs::path& f) {
                                   Put(f / "HiScore.tab", OldContent, 0644);
                                   // No entry can be created or renamed in a 0555 folder, but the
                                   // file in it is still writable at 0644. The save is expected to
                                   // succeed all the same, so the content has to change in the
                                   // existing file.
                                   chmod(f.c_str(), 0555);
                               },
                               nullptr, "HiScore.tab"},
                    TSituation{"FolderReadOnlyNoFile", [](const fs::path& f) { chmod(f.c_str(), 0555); },
                               "File access denied", nullptr},
                    TSituation{"FolderReadOnlyFileWriteProtected",
                               [](const fs::path& f) {
                                   Put(f / "HiScore.tab", OldContent, 0444);
                                   // Here neither way is open: the folder takes no new entry and
                                   // the file itself refuses writing.
                                   chmod(f.c_str(), 0555);
                               },
                               "File access denied", nullptr},
                    TSituation{"FileWriteProtected",
                               [](const fs::path& f) { Put(f / "HiScore.tab", OldContent, 0444); },
                               "File access denied", nullptr},
                    TSituation{"SymbolicLink",
                               [](const fs::path& f) {
                                   fs::create_directory(f / "real");
                                   Put(f / "real" / "scores", OldContent, 0600);
                                   // A relative target is resolved from the folder that holds the
                                   // link, so this points to folder/real/scores.
                                   fs::create_symlink("real/scores", f / "HiScore.tab");
                               },
                               nullptr, "real/scores"},
                    TSituation{"ChainOfLinks",
                               [](const fs::path& f) {
                                   fs::create_directory(f / "real");
                                   Put(f / "real" / "scores", OldContent, 0600);
                                   fs::create_symlink(f / "real" / "scores", f / "real" / "current");  // absolute
                                   // Two hops, the first relative and the second absolute. Both
                                   // links must still be there afterwards, with the content in
                                   // real/scores.
                                   fs::create_symlink("real/current", f / "HiScore.tab");
                               },
                               nullptr, "real/scores"},
                    TSituation{"LinkToAFileNotThereYet",
                               [](const fs::path& f) {
                                   fs::create_directory(f / "real");
                                   // The link points to nothing yet. The save must create
                                   // real/scores with the usual permissions for a new file and
                                   // keep the link.
                                   fs::create_symlink("real/scores", f / "HiScore.tab");
                               },
                               nullptr, "real/scores"},
                    TSituation{"FolderFlushFails", [](const fs::path& f) { Put(f / "HiScore.tab", OldContent, 0644); },
                               nullptr, "HiScore.tab", true},
                    TSituation{"TableIsFolder",
                               [](const fs::path& f) {
                                   fs::create_directory(f / "HiScore.tab");
                                   // The file inside shows whether the folder was emptied or
                                   // removed on the way to the error.
                                   WriteFile(f / "HiScore.tab" / "keep", {1, 2, 3});
                               },
                               "File access denied", nullptr},
                    TSituation{"TableIsPipe", [](const fs::path& f) { mkfifo((f / "HiScore.tab").c_str(), 0644); },
                               "File access denied", nullptr},
                    TSituation{"FileSizeLimit", [](const fs::path& f) { Put(f / "HiScore.tab", OldContent, 0644); },
                               "I/O error 27", nullptr, false, true}),
    [](const testing::TestParamInfo<TSituation>& info) { return std::string(info.param.Name); });

// A save killed halfway leaves its temporary file behind; the next save clears those whose writer
// is gone, and nothing else: not a live writer's, not any file a user named.
TEST(DurableFile, ClearsOnlyTemporariesLeftByKilledSaves) {
    TTempDir dir;
    // This has the same form as the temporary that gets swept, but carries the test's own process
    // number, so its writer is running and it must stay.
    const std::string live = ".HiScore.tab." + std::to_string(getpid()) + ".1a2b.tmp";
    // Nearly all of these resemble a leftover temporary but miss some part of its form: the
    // leading dot, the .tmp ending, a hexadecimal part that is neither "xyz" nor empty, or the
    // right table name.
    const std::vector<std::string> others = {
        "HiScore.tab.bak",
        "HiScore.tab.12.notes",
        "HiScore.tab.2024.1",
        "HiScore.tab.2147483646.ff00",  // as an earlier version named its temporaries
        "HiScore.tabx.1.ab",
        ".HiScore.tab.2147483646.ff00",
        ".HiScore.tab.2147483646.xyz.tmp",
        ".HiScore.tab.2147483646..tmp",
        ".Other.tab.2147483646.ff00.tmp",
        live,
    };
    // Linux process numbers stay below 4194304, so 2147483646 cannot belong to a running process.
    WriteFile(dir.Path() / ".HiScore.tab.2147483646.ff00.tmp", TBytes(100, 1));  // its writer is long gone
    for (const auto& name : others)
        WriteFile(dir.Path() / name, TBytes(3, 3));

    ReplaceFile(dir.Path() / "HiScore.tab", NewContent);

    TTree expected;
    // Described after the save: a file swept by mistake gives "gone" here but has no entry in
    // Tree, so the maps differ. The killed save's temporary is left out on purpose, so it fails
    // the comparison if it survives.
    for (const auto& name : others)
        expected[name] = Describe(dir.Path() / name);
    expected["HiScore.tab"] = Describe(dir.Path() / "HiScore.tab");
    EXPECT_EQ(ReadFile(dir.Path() / "HiScore.tab"), NewContent);
    EXPECT_EQ(Tree(dir.Path()), expected);
}

}  // namespace
}  // namespace velkaron
