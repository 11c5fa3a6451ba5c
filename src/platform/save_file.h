#pragma once
// Writing an output file so that a failure never costs the user the old one.
#include <string>
#include <string_view>

namespace platform {

// Replaces the file's content with `bytes`: a temporary file in the same
// folder is written, flushed to disk and renamed over the target, so a reader
// sees the whole old file or the whole new one. A symbolic link keeps its
// place and the file it points to is replaced. An existing target that is not
// a regular file (a device such as /dev/null, a FIFO) is written directly,
// never replaced by a regular file. Throws AppError "Cannot create file
// "<path>". <reason>" on any failure, with the old file as it was.
void saveFileAtomically(const std::string& path, std::string_view bytes);

// The same for an output written in pieces: the temporary file is created
// when the object is, so a folder that cannot take the file fails before
// anything is computed or written; nothing replaces the target until
// commit(), and an object destroyed without commit() leaves the old file and
// removes the temporary one. The temporary file has no name until the commit
// where the system allows (Linux), so even a killed process leaves nothing
// behind. A device or FIFO is opened and written directly.
class AtomicFile {
public:
    explicit AtomicFile(std::string path);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    void write(std::string_view bytes);
    void commit();
    const std::string& path() const { return path_; }

private:
    std::string path_;      // as the user named it, for messages
    std::string target_;    // the file at the end of any links
    std::string temporary_; // the hidden name; empty when written directly or not yet named
    bool unnamed_ = false;  // the new content is in a file with no name until the commit
    int descriptor_ = -1;
    bool committed_ = false;
};

// Removes the regular file the path leads to (through any links), so that
// a file which would no longer describe what is beside it cannot be taken
// for current. A missing file, a device or a FIFO is left alone. Throws
// AppError "Cannot remove file ..." when the file stays.
void withdrawFile(const std::string& path);

// Writes every byte to the descriptor; a short write is retried so that only
// a real failure (a full disk, a closed pipe) ends it. Returns 0 or the errno.
int writeAll(int descriptor, std::string_view bytes);

// Whether two output paths name the same file: the same file on disk (also
// through links), or, for paths that do not exist yet, the same name in the
// same canonical folder.
bool sameFile(const std::string& first, const std::string& second);

} // namespace platform
