/*
 * Saves to real files, links, pipes and devices and checks what is on disk afterwards, not just
 * whether the call succeeded. The failure and device tests go through both savers in kSavers,
 * since a raw byte save and a line list save must treat the target alike. They differ in content
 * only: the list ends its line with CRLF. Some set-ups need privileges, and the tests then skip or
 * fall back to the system's devices.
 */
#include "platform/errors.h"
#include "platform/save_file.h"
#include "platform/text_lines.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using platform::saveFileAtomically;

namespace {

// Opened without the Text flag, so CRLF pairs arrive unchanged. A file that cannot be opened reads
// as empty and fails the comparison with the expected content.
std::string readBytes(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    file.open(QIODevice::ReadOnly);
    return file.readAll().toStdString();
}

// Both ways the program writes a file: raw bytes and a line list.
const std::pair<const char*, std::function<void(const std::string&, const std::string&)>> kSavers[] = {
    {"bytes", [](const std::string& path, const std::string& text) { saveFileAtomically(path, text); }},
    {"lines",
     [](const std::string& path, const std::string& text) {
         platform::TextLines list;
         list.lines = {text};
         list.saveToFile(path);
     }},
};

// Turns the outcome into a text, so success and failure can be compared in one expectation.
// Exceptions other than AppError pass through and fail the test.
std::string errorOf(const std::function<void()>& save)
{
    try {
        save();
    } catch (const platform::AppError& error) {
        return error.what();
    }
    return "(no error)";
}

} // namespace

TEST(SaveFile, AFullDiskKeepsTheOldFileAndSaysWhy)
{
    QTemporaryDir dir;
    const QString mountPoint = dir.filePath("small");
    QDir().mkdir(mountPoint);
    // A tiny file system of its own can be filled completely without touching the disk that holds
    // the temporary folder.
    if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=40k", "tmpfs", mountPoint}) != 0)
        GTEST_SKIP() << "this user may not mount a 40 KB tmpfs to fill";
    // Declared after dir and therefore destroyed before it, so the mount is gone when
    // QTemporaryDir deletes the folder. It also runs when an assertion returns early.
    struct Unmount {
        QString where;
        ~Unmount() { QProcess::execute("umount", {where}); }
    } unmount{mountPoint};

    const std::string target = (mountPoint + "/model.dat").toStdString();
    saveFileAtomically(target, "old\r\n");
    {
        // Fill every block that is left.
        QFile filler(mountPoint + "/filler");
        // Unbuffered, so that write reports the full disk at once; a buffer would accept the block
        // and fail only later.
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) {
        }
    }
    for (const auto& [how, save] : kSavers) {
        // The short text needs just one block and the long one exceeds the whole 40 KB, so the
        // save has to fail cleanly at either size.
        for (const std::string& text : {std::string("new"), std::string(100000, 'n')}) {
            EXPECT_EQ(errorOf([&] { save(target, text); }),
                      "Cannot create file \"" + target + "\". No space left on device")
                << how << ", " << text.size() << " bytes";
            EXPECT_EQ(readBytes(target), "old\r\n") << how;
        }
    }
    // Hidden files are listed too, which shows that the failed saves left no temporary file
    // behind.
    EXPECT_EQ(QDir(mountPoint).entryList(QDir::Files | QDir::Hidden), (QStringList{"filler", "model.dat"}));
}

TEST(SaveFile, DevicesAndFifosAreWrittenInPlace)
{
    QTemporaryDir dir;
    // A FIFO with its reading end open: the save must open and write it, not
    // put a regular file in its place.
    const std::string fifo = dir.filePath("pipe").toStdString();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const auto& [how, save] : kSavers) {
        // O_NONBLOCK lets this open return although no writer exists yet. With a reader present
        // the save can open the pipe without waiting, and the few bytes stay in the pipe's buffer
        // until the read below, all in one thread.
        const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        save(fifo, "through");
        char buffer[64];
        const ssize_t got = ::read(reader, buffer, sizeof buffer);
        ::close(reader);
        // A failed read gives -1, which is turned into an empty string here and not into a huge
        // length.
        EXPECT_EQ(std::string(buffer, got > 0 ? got : 0), how == std::string("bytes") ? "through" : "through\r\n");
        struct stat info;
        ASSERT_EQ(::stat(fifo.c_str(), &info), 0);
        EXPECT_TRUE(S_ISFIFO(info.st_mode)) << how;
    }

    // Our own device nodes where this user may make them, so that a fault here
    // cannot replace the system's /dev/null.
    struct Device {
        const char* name;
        unsigned minor;
        const char* error; // nullptr: written without complaint
    };
    // On Linux the null device swallows what is written, while the full device fails writes with a
    // full disk error. The second shows that an error is reported even when writing in place.
    const Device devices[] = {{"null", 3, nullptr}, {"full", 7, "No space left on device"}};
    for (const Device& device : devices) {
        std::string path = dir.filePath(device.name).toStdString();
        // Making a node usually needs root, and on a nodev mount the node can be made but not
        // opened. Hence the trial open before the path is used.
        const bool made = ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, device.minor)) == 0;
        const int probe = made ? ::open(path.c_str(), O_WRONLY) : -1; // a nodev folder refuses it
        if (probe >= 0)
            ::close(probe);
        else
            path = std::string("/dev/") + device.name;
        for (const auto& [how, save] : kSavers) {
            const std::string error = errorOf([&] { save(path, "discarded"); });
            EXPECT_EQ(error, device.error ? "Cannot create file \"" + path + "\". " + device.error : "(no error)")
                << how;
            struct stat info;
            ASSERT_EQ(::stat(path.c_str(), &info), 0);
            EXPECT_TRUE(S_ISCHR(info.st_mode)) << path << ", " << how;
        }
    }
}

TEST(SaveFile, ALinkKeepsItsPlaceAndItsFileItsPermissions)
{
    QTemporaryDir dir;
    const std::string real = dir.filePath("real.txt").toStdString(), link = dir.filePath("link.txt").toStdString();
    saveFileAtomically(real, "old");
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    // The target is relative, so it must be resolved from the link's own folder and not from the
    // working directory.
    ASSERT_EQ(::symlink("real.txt", link.c_str()), 0);

    saveFileAtomically(link, "new");
    struct stat info;
    // lstat looks at the link itself, while stat below follows it to the file. Together they show
    // that the link survived and that the new content went into the file behind it.
    ASSERT_EQ(::lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(readBytes(real), "new");
    ASSERT_EQ(::stat(real.c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions set by chmod above, which a
    // newly created replacement would not have by itself.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    // Just real.txt and link.txt may remain; the filters also cover hidden files and broken links.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);

    // A link to a file not there yet creates that file.
    const std::string dangling = dir.filePath("later-link").toStdString();
    ASSERT_EQ(::symlink("later.txt", dangling.c_str()), 0);
    saveFileAtomically(dangling, "first");
    EXPECT_EQ(readBytes(dir.filePath("later.txt").toStdString()), "first");
    ASSERT_EQ(::lstat(dangling.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
}

TEST(SaveFile, SameFileSeesThroughLinksAndFolders)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    saveFileAtomically((root + "/a.txt").toStdString(), "a");
    saveFileAtomically((root + "/b.txt").toStdString(), "b");
    ASSERT_EQ(::symlink("a.txt", (root + "/to-a").toUtf8().constData()), 0);
    ASSERT_EQ(::symlink(".", (root + "/here").toUtf8().constData()), 0);
    ASSERT_EQ(::symlink("new.txt", (root + "/to-new").toUtf8().constData()), 0);
    struct Case {
        const char *first, *second;
        bool same;
    };
    // new.txt is never created, so its cases cannot be settled by comparing existing files; the
    // paths themselves have to be resolved. "here" links to its own folder, "to-new" points at the
    // absent file, and the folder x does not exist either.
    const Case cases[] = {
        {"a.txt", "a.txt", true},         {"a.txt", "to-a", true},          {"a.txt", "b.txt", false},
        {"a.txt", "here/a.txt", true},    {"new.txt", "here/new.txt", true}, {"new.txt", "x/../new.txt", true},
        {"new.txt", "to-new", true},      {"new.txt", "other.txt", false},   {"a.txt", "new.txt", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::sameFile((root + "/" + c.first).toStdString(), (root + "/" + c.second).toStdString()),
                  c.same)
            << c.first << " / " << c.second;
}
