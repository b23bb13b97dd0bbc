/*
 * Reads, writes, copies and deletes whole files, reporting failures as a FileResult with a
 * message. Every write, Copy included, ends in AtomicWrite, which fills a temporary file and
 * renames it over the target; every read of contents goes through ReadBytes. No state is kept
 * between calls. DataPath depends on the current engine and gives an empty path without one, which
 * the writing calls and CreateDirectory turn into a failure.
 */
#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/application.h"
#include "platform/engine.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// Reads errno, so it must run before any other call that could change it.
std::string Errno(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

// Writes every byte, retrying short writes and interruptions.
bool WriteFully(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A short write moves on by what was taken: of 10 bytes with 4 written, the next pass
        // sends the remaining 6.
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Makes the rename itself durable: the folder's entry list is flushed too.
void SyncFolder(const fs::path& folder) {
    // A bare file name has an empty parent path, which means the working folder.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    // Best effort: the rename has already happened, so the caller still reports success.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

FileResult AtomicWrite(const std::string& path, std::string_view bytes) {
    if (path.empty()) return FileResult::Fail("no file path (the game has no data folder)");
    const fs::path target(path);
    std::error_code ec;
    if (fs::is_directory(target, ec)) return FileResult::Fail(path + " is a folder");
    // Beside the target, so both are on one file system, as rename needs.
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return FileResult::Fail(Errno("cannot create", temp));
    if (!WriteFully(fd, bytes.data(), bytes.size())) {
        // The message is built before close and unlink, which may overwrite errno.
        FileResult r = FileResult::Fail(Errno("cannot write", temp));
        ::close(fd);
        ::unlink(temp.c_str());
        return r;
    }
    // The data must reach the disk before the rename, or a power loss could leave the target's
    // name on incomplete contents.
    if (::fsync(fd) != 0) {
        FileResult r = FileResult::Fail(Errno("cannot flush", temp));
        ::close(fd);
        ::unlink(temp.c_str());
        return r;
    }
    if (::close(fd) != 0) {
        FileResult r = FileResult::Fail(Errno("cannot close", temp));
        ::unlink(temp.c_str());
        return r;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        FileResult r = FileResult::Fail(Errno("cannot replace", path));
        ::unlink(temp.c_str());
        return r;
    }
    SyncFolder(target.parent_path());
    return FileResult::Ok();
}

FileResult ReadBytes(const std::string& path, std::string& out) {
    std::error_code ec;
    // Also turns away folders and the empty path.
    if (!fs::is_regular_file(path, ec)) return FileResult::Fail("no file " + path);
    std::ifstream in(path, std::ios::binary);
    if (!in) return FileResult::Fail(Errno("cannot open", path));
    std::ostringstream ss;
    ss << in.rdbuf();
    // Only bad() counts: an empty file sets the fail bit of ss, yet reads as an empty string with
    // success.
    if (in.bad()) return FileResult::Fail("cannot read " + path);
    out = std::move(ss).str();
    return FileResult::Ok();
}

}  // namespace

std::string FileSystem::DataPath(std::string_view relative) {
    if (!Engine::HasCurrent()) return {};
    const std::string& root = Application::persistentDataPath();
    if (root.empty()) return {};
    return Combine(root, relative);
}

std::string FileSystem::Combine(std::string_view a, std::string_view b) {
    if (a.empty()) return std::string(b);
    if (b.empty()) return std::string(a);
    // An absolute b replaces a: "saves" with "a.txt" gives "saves/a.txt", but with "/tmp/x" gives
    // "/tmp/x".
    return (fs::path(a) / fs::path(b)).string();
}

bool FileSystem::FileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

bool FileSystem::DirectoryExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

FileResult FileSystem::CreateDirectory(const std::string& path) {
    if (path.empty()) return FileResult::Fail("no folder path (the game has no data folder)");
    std::error_code ec;
    if (fs::is_directory(path, ec)) return FileResult::Ok();
    // Creates missing parents too.
    fs::create_directories(path, ec);
    if (ec) return FileResult::Fail("cannot create folder " + path + ": " + ec.message());
    return FileResult::Ok();
}

FileResult FileSystem::Copy(const std::string& from, const std::string& to) {
    std::string bytes;
    // The source is read whole before the target is touched, so a failed read leaves the target as
    // it was.
    if (FileResult r = ReadBytes(from, bytes); !r) return r;
    return AtomicWrite(to, bytes);
}

FileResult FileSystem::ReadAllText(const std::string& path, std::string& out) {
    if (FileResult r = ReadBytes(path, out); !r) return r;
    // Drops a UTF-8 byte order mark, so callers get the text alone.
    if (out.size() >= 3 && static_cast<unsigned char>(out[0]) == 0xEF &&
        static_cast<unsigned char>(out[1]) == 0xBB && static_cast<unsigned char>(out[2]) == 0xBF) {
        out.erase(0, 3);
    }
    return FileResult::Ok();
}

FileResult FileSystem::WriteAllText(const std::string& path, std::string_view text) {
    return AtomicWrite(path, text);
}

FileResult FileSystem::ReadAllBytes(const std::string& path, std::string& out,
                                    std::size_t maxBytes) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    // Refuses an oversized file before loading it; exactly maxBytes passes. If the size can't be
    // read, ReadBytes reports the failure.
    if (!ec && size > maxBytes) {
        return FileResult::Fail(path + " holds " + std::to_string(size) +
                                " bytes, over the limit of " + std::to_string(maxBytes));
    }
    std::string bytes;
    if (FileResult r = ReadBytes(path, bytes); !r) return r;
    // Checked again because the file may have grown since its size was taken. out is still
    // unchanged here.
    if (bytes.size() > maxBytes) return FileResult::Fail(path + " is over its size limit");
    out = std::move(bytes);
    return FileResult::Ok();
}

FileResult FileSystem::WriteAllBytes(const std::string& path, std::string_view bytes) {
    return AtomicWrite(path, bytes);
}

FileResult FileSystem::Delete(const std::string& path) {
    if (path.empty()) return FileResult::Ok();
    std::error_code ec;
    // Needed because fs::remove would delete an empty folder. A missing file is no error to it, so
    // deleting twice succeeds.
    if (fs::is_directory(path, ec)) return FileResult::Fail(path + " is a folder");
    fs::remove(path, ec);
    if (ec) return FileResult::Fail("cannot delete " + path + ": " + ec.message());
    return FileResult::Ok();
}

}  // namespace engine
