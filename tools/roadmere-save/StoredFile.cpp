#include "StoredFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace {

constexpr std::size_t kHeaderBytes = 17;  // record type, root id, header id, major and minor version

bool StartsWithStreamHeader(const std::string& b) {
    if (b.size() < kHeaderBytes || b[0] != 0) return false;
    std::int32_t major, minor;
    std::memcpy(&major, b.data() + 9, 4);
    std::memcpy(&minor, b.data() + 13, 4);
    return major == 1 && minor == 0;
}

// Appends up to `count` more bytes; false when the file fails to read.
bool Append(std::ifstream& in, std::size_t count, std::string& out) {
    char buf[1 << 16];
    while (count > 0 && in) {
        in.read(buf, static_cast<std::streamsize>(std::min(count, sizeof buf)));
        auto got = static_cast<std::size_t>(in.gcount());
        out.append(buf, got);
        count -= got;
    }
    return !in.bad();
}

std::optional<std::string> ReadBounded(const std::string& path, std::size_t limit, bool stored, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    std::string out;
    // A stored file's header is checked before the rest is read: a file that does not start
    // like a stream is unreadable whatever follows, and its first bytes show why.
    bool ok = in && (!stored || Append(in, kHeaderBytes, out));
    if (ok && stored && !StartsWithStreamHeader(out)) return out;
    if (!ok || !Append(in, limit + 1 - out.size(), out)) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    if (out.size() > limit) {
        error = path + " is larger than " + std::to_string(limit >> 20) + " MB" + (stored ? ", more than any stored file" : "");
        return std::nullopt;
    }
    return out;
}

} // namespace

std::optional<engine::Bytes> ReadStoredFile(const std::string& path, std::string& error) {
    auto text = ReadBounded(path, kMaxStoredBytes, true, error);
    if (!text) return std::nullopt;
    return engine::Bytes(text->begin(), text->end());
}

std::optional<std::string> ReadTextFile(const std::string& path, std::size_t limit, std::string& error) {
    return ReadBounded(path, limit, false, error);
}
