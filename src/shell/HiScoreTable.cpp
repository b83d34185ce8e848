#include "shell/HiScoreTable.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace velkaron {

namespace {

constexpr std::size_t StampsOffset = 0;
constexpr std::size_t StampSlot = 1 + 12;
constexpr std::size_t NamesOffset = StampsOffset + 10 * StampSlot;  // 130
constexpr std::size_t NameSlot = 1 + 20;
constexpr std::size_t ScoresOffset = NamesOffset + 10 * NameSlot;  // 340
static_assert(ScoresOffset + 10 * 4 == THiScoreTable::RecordSize);

template <std::size_t N>
void PutSlot(std::uint8_t* out, const TShortString<N>& s) {
    out[0] = s.Length;
    for (std::size_t i = 0; i < N; ++i)
        out[1 + i] = s.Chars[i];
}

template <std::size_t N>
TShortString<N> GetSlot(const std::uint8_t* in) {
    TShortString<N> s;
    s.Length = in[0] > N ? static_cast<std::uint8_t>(N) : in[0];
    for (std::size_t i = 0; i < N; ++i)
        s.Chars[i] = in[1 + i];
    return s;
}

// The cause in the words the error box shows.
std::string CauseOf(int error) {
    switch (error) {
        case ENOENT:
            return "File not found";
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:  // creating or replacing a file where a folder stands
            return "File access denied";
        case EMFILE:
        case ENFILE:
            return "Too many open files";
        case ENOSPC:
        case EDQUOT:
            return "Disk full";
        case ENAMETOOLONG:
        case EINVAL:
            return "Invalid filename";
        default: {
            char text[32];
            std::snprintf(text, sizeof text, "I/O error %d", error);
            return text;
        }
    }
}

[[noreturn]] void Fail(int error) {
    throw EInOutError(CauseOf(error), error);
}

// A descriptor that is closed on every path; Close reports the failure on the normal one.
class TFile {
public:
    explicit TFile(int fd) : Fd(fd) {}
    ~TFile() {
        if (Fd >= 0) ::close(Fd);
    }
    TFile(const TFile&) = delete;
    TFile& operator=(const TFile&) = delete;
    void Close() {
        const int fd = Fd;
        Fd = -1;
        if (::close(fd) != 0 && errno != EINTR) Fail(errno);
    }
    int Fd;
};

// Reads up to size bytes; fewer only at the end of the file.
std::size_t ReadFully(int fd, std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(errno);
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

void WriteFully(int fd, const std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(errno);
        }
        done += static_cast<std::size_t>(n);
    }
}

// EINVAL only says the file cannot be synced at all; there is nothing to wait for then.
void Sync(int fd) {
    if (::fsync(fd) != 0 && errno != EINVAL) Fail(errno);
}

// A new file beside the table, created exclusively so nobody else's file is ever reused.
int CreateTemporary(const std::filesystem::path& target, std::string& name) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        char suffix[64];
        std::snprintf(suffix, sizeof suffix, ".%ld.%lx%x", static_cast<long>(::getpid()),
                      static_cast<unsigned long>(now.tv_nsec), counter++);
        name = target.string() + suffix;
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        if (errno != EEXIST) Fail(errno);
    }
    Fail(EEXIST);
}

// A save killed halfway leaves its temporary file behind; the next save clears those whose
// writer is gone. A live writer's file (another copy of the game saving right now) is left alone.
void RemoveStaleTemporaries(const std::filesystem::path& target) {
    const std::string prefix = target.filename().string() + ".";
    std::error_code ec;
    for (const auto& entry :
         std::filesystem::directory_iterator(target.parent_path().empty() ? "." : target.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string rest = name.substr(prefix.size());
        const auto dot = rest.find('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == rest.size()) continue;
        if (rest.find_first_not_of("0123456789") != dot) continue;
        if (rest.find_first_not_of("0123456789abcdef", dot + 1) != std::string::npos) continue;
        if (dot > 10) continue;
        const long long pid = std::stoll(rest.substr(0, dot));
        if (pid <= 0 || pid > 0x7FFFFFFF || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH))
            std::filesystem::remove(entry.path(), ec);
    }
}

constexpr std::array<char16_t, 32> HighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

char32_t CodePointOf(std::uint8_t c) {
    return c >= 0x80 && c <= 0x9F ? HighControls[c - 0x80] : c;
}

// The code page's byte for a character, or '?' when it has none.
char ByteFor(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
    for (std::size_t i = 0; i < HighControls.size(); ++i)
        if (HighControls[i] == cp) return static_cast<char>(0x80 + i);
    return '?';
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace

std::array<std::uint8_t, THiScoreTable::RecordSize> THiScoreTable::ToBytes() const {
    std::array<std::uint8_t, RecordSize> out{};
    for (std::size_t r = 0; r < 10; ++r) {
        PutSlot(&out[StampsOffset + StampSlot * r], Stamps[r]);
        PutSlot(&out[NamesOffset + NameSlot * r], Names[r]);
        // Little-endian whatever the machine is.
        const auto v = static_cast<std::uint32_t>(Scores[r]);
        for (std::size_t b = 0; b < 4; ++b)
            out[ScoresOffset + 4 * r + b] = static_cast<std::uint8_t>(v >> (8 * b));
    }
    return out;
}

THiScoreTable THiScoreTable::FromBytes(std::span<const std::uint8_t, RecordSize> bytes) {
    THiScoreTable t;
    for (std::size_t r = 0; r < 10; ++r) {
        t.Stamps[r] = GetSlot<12>(&bytes[StampsOffset + StampSlot * r]);
        t.Names[r] = GetSlot<20>(&bytes[NamesOffset + NameSlot * r]);
        std::uint32_t v = 0;
        for (std::size_t b = 0; b < 4; ++b)
            v |= static_cast<std::uint32_t>(bytes[ScoresOffset + 4 * r + b]) << (8 * b);
        t.Scores[r] = static_cast<std::int32_t>(v);
    }
    return t;
}

int THiScoreTable::RankFor(int score) const {
    for (int r = 1; r <= 10; ++r)
        if (Scores[static_cast<std::size_t>(r - 1)] < score) return r;
    return 0;
}

THiScoreTable LoadHiScoreFile(const std::filesystem::path& folder) {
    const std::string path = (folder / THiScoreTable::FileName).string();
    THiScoreTable table;

    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) Fail(errno);
        TFile file(fd);
        std::array<std::uint8_t, THiScoreTable::RecordSize> record{};
        const std::size_t got = ReadFully(fd, record.data(), record.size());
        file.Close();
        // A short file holds no whole record: the table starts empty.
        if (got == record.size()) table = THiScoreTable::FromBytes(record);
        return table;
    }

    // Only an ordinary file counts; anything else is created empty, which fails where a folder
    // of that name stands. Non-blocking, so a pipe of that name cannot hang the start.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) Fail(errno);
    TFile file(fd);
    file.Close();
    return table;
}

void SaveHiScoreFile(const THiScoreTable& table, const std::filesystem::path& folder) {
    // Written beside the old file and renamed over it, so a failure at any step leaves the old
    // table whole instead of a truncated file.
    const std::filesystem::path target = folder / THiScoreTable::FileName;
    const auto record = table.ToBytes();

    RemoveStaleTemporaries(target);
    std::string temporary;
    const int fd = CreateTemporary(target, temporary);
    try {
        TFile file(fd);
        // Keep the old file's permissions; a new one gets the usual ones from the umask.
        struct stat st {};
        if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::fchmod(fd, st.st_mode & 07777) != 0)
            Fail(errno);
        WriteFully(fd, record.data(), record.size());
        Sync(fd);
        file.Close();
        if (::rename(temporary.c_str(), target.c_str()) != 0) Fail(errno);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }

    // Make the rename itself durable. The new table is in place already, so a folder that
    // cannot be opened for reading is no failure of the save.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    TFile folderFile(dir);
    Sync(dir);
    folderFile.Close();
}

std::string Cp1252ToUtf8(const std::string& cp1252) {
    std::string out;
    out.reserve(cp1252.size() * 2);
    for (const char c : cp1252)
        AppendUtf8(out, CodePointOf(static_cast<std::uint8_t>(c)));
    return out;
}

std::string Utf8ToCp1252(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    auto at = [&](std::size_t k) { return static_cast<std::uint8_t>(utf8[k]); };
    while (i < n) {
        const std::uint8_t lead = at(i);
        if (lead < 0x80) {
            out.push_back(static_cast<char>(lead));
            ++i;
            continue;
        }
        // Sequence length and the allowed range of the second byte, which rules out overlong
        // forms, surrogates and code points above U+10FFFF.
        std::size_t need = 0;
        std::uint8_t lo = 0x80, hi = 0xBF;
        char32_t cp = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            need = 1;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            need = 2;
            cp = lead & 0x0F;
            if (lead == 0xE0) lo = 0xA0;
            if (lead == 0xED) hi = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            need = 3;
            cp = lead & 0x07;
            if (lead == 0xF0) lo = 0x90;
            if (lead == 0xF4) hi = 0x8F;
        }
        ++i;
        if (need == 0) {
            out.push_back('?');
            continue;
        }
        // A broken sequence counts as one bad character; the byte that broke it starts afresh.
        bool ok = true;
        for (std::size_t k = 0; k < need; ++k) {
            const std::uint8_t lower = k == 0 ? lo : 0x80, upper = k == 0 ? hi : 0xBF;
            if (i >= n || at(i) < lower || at(i) > upper) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (at(i) & 0x3F);
            ++i;
        }
        out.push_back(ok ? ByteFor(cp) : '?');
    }
    return out;
}

}  // namespace velkaron
