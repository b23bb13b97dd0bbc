#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/result.h"

namespace engine {

using FileResult = Result;

// Whole-file access for the game's own files in the persistent data folder. Writes never leave
// a torn file behind: the text goes to a temporary file beside the target, is flushed to disk,
// then renamed over the target, so a crash leaves either the old or the new content.
class FileSystem {
  public:
    // The data folder joined with a relative path ("SaveData/inventory.dat"); empty when the
    // engine has no data folder.
    static std::string DataPath(std::string_view relative);
    // Joins two path parts with one separator.
    static std::string Combine(std::string_view a, std::string_view b);

    static bool FileExists(const std::string& path);
    static bool DirectoryExists(const std::string& path);
    // Creates the folder and any missing parents; ok when it already exists.
    static FileResult CreateDirectory(const std::string& path);
    // Copies a file over the target (replacing it), written the same safe way as WriteAllText.
    static FileResult Copy(const std::string& from, const std::string& to);
    // Reads the whole file as UTF-8 text (a leading byte-order mark is dropped).
    static FileResult ReadAllText(const std::string& path, std::string& out);
    static FileResult WriteAllText(const std::string& path, std::string_view text);
    // Reads the whole file as bytes; fails (leaving `out` alone) when it is over `maxBytes`.
    static FileResult ReadAllBytes(const std::string& path, std::string& out,
                                   std::size_t maxBytes = SIZE_MAX);
    // Writes bytes the same safe way as WriteAllText.
    static FileResult WriteAllBytes(const std::string& path, std::string_view bytes);
    // Removes a file; ok when there was none.
    static FileResult Delete(const std::string& path);
};

}  // namespace engine
