#pragma once

// Things that can stand where a settings file is expected but are not one
// the program may read: each is made at a path, and afterwards it can be
// checked that nothing was written over it.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <sys/stat.h>

struct NotAFile {
    const char* name;
    // Makes it at path; false when that failed.
    bool (*make)(const QString& path);
    // It is still what make left.
    bool (*untouched)(const QString& path);
};

namespace not_a_file {

// 10 MB of lines that would read as settings.
inline QByteArray largeContents()
{
    QByteArray line = "[Personal]\nNickName=large\n";
    return line.repeated(10'000'000 / line.size());
}

inline mode_t typeOf(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & S_IFMT : 0;
}

} // namespace not_a_file

inline const NotAFile NotAFileKinds[] = {
    {"FIFO", [](const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; },
     [](const QString& path) { return not_a_file::typeOf(path) == S_IFIFO; }},
    {"link to dev zero", [](const QString& path) { return QFile::link(QStringLiteral("/dev/zero"), path); },
     [](const QString& path) { return QFileInfo(path).symLinkTarget() == QStringLiteral("/dev/zero"); }},
    {"10 MB file",
     [](const QString& path) {
         QFile file(path);
         return file.open(QIODevice::WriteOnly) && file.write(not_a_file::largeContents()) > 0;
     },
     [](const QString& path) {
         QFile file(path);
         return not_a_file::typeOf(path) == S_IFREG && file.open(QIODevice::ReadOnly) &&
                file.readAll() == not_a_file::largeContents();
     }},
    {"folder", [](const QString& path) { return QDir().mkdir(path); },
     [](const QString& path) { return not_a_file::typeOf(path) == S_IFDIR && QDir(path).isEmpty(); }},
};

