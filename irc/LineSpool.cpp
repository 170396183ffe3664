#include "LineSpool.h"

#include <QDir>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

bool TLineSpool::open()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/chatova";
    if (!QDir().mkpath(folder))
        return false;
    // Opened without asking for its name, the file gets none where the
    // system allows it (O_TMPFILE), so it goes with the last handle.
    auto made = std::make_unique<QTemporaryFile>(folder + "/waiting-lines-XXXXXX");
    if (!made->open())
        return false;
    file = std::move(made);
    return true;
}

bool TLineSpool::roomOnDisk(size_t bytes) const
{
    struct statvfs disk {};
    if (::fstatvfs(file->handle(), &disk) != 0)
        return false;
    return uint64_t(disk.f_bavail) * disk.f_frsize >= bytes + MinFreeDiskBytes;
}

bool TLineSpool::Put(std::string_view bytes, size_t records)
{
    if (byteCount + bytes.size() > limit || (!file && !open()) || !roomOnDisk(bytes.size()))
        return false;
    for (size_t written = 0; written < bytes.size();) {
        const ssize_t n =
            ::pwrite(file->handle(), bytes.data() + written, bytes.size() - written, off_t(end + written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += size_t(n);
    }
    stored.push_back({end, bytes.size(), records});
    end += bytes.size();
    byteCount += bytes.size();
    return true;
}

TLineSpool::TBlock TLineSpool::Take()
{
    const Stored block = stored.front();
    stored.pop_front();
    byteCount -= block.size;
    TBlock taken{std::string(block.size, '\0'), block.records};
    for (size_t read = 0; read < block.size;) {
        const ssize_t n = ::pread(file->handle(), taken.bytes.data() + read, block.size - read, off_t(block.at + read));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            taken.lost = true;
            break;
        }
        read += size_t(n);
    }
    if (stored.empty()) {
        // Written from the start again, so the file never outgrows what it
        // holds.
        if (::ftruncate(file->handle(), 0) == 0)
            end = 0;
    } else {
        // The bytes read back give their room on the disk back (where the
        // file system can; elsewhere they go when the spool runs empty).
        ::fallocate(file->handle(), FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, off_t(block.at), off_t(block.size));
    }
    return taken;
}

void TLineSpool::Clear()
{
    stored.clear();
    file.reset();
    end = 0;
    byteCount = 0;
}
