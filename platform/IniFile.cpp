#include "IniFile.h"

#include "Exception.h"
#include "ShortString.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The UTF-8 byte-order mark some editors put before the first line.
constexpr QByteArrayView ByteOrderMark = "\xEF\xBB\xBF";

// The lines of the file as stored, each without its '\n' (a '\r' before
// it stays), and whether a byte-order mark came before them.
struct Content {
    QList<QByteArray> lines;
    bool byteOrderMark = false;
};

QString nameOf(const QString& fileName)
{
    return QDir::toNativeSeparators(fileName);
}

// A real settings file is a few hundred bytes; anything thousands of
// times larger is not one, and reading it would only cost time and memory.
constexpr qint64 MaxFileBytes = qint64(4) << 20;

// A file that is not there reads as empty; one that is there but cannot be
// read raises Exception naming it, so that nothing is written over it. Only
// a regular file (or a link to one) of bounded size is read: a FIFO, a
// device or a folder in its place is named instead. The file is opened
// without waiting, so a FIFO with no writer never blocks, and is checked
// on the open handle, so nothing can be swapped in between.
QByteArray readBounded(const QString& fileName)
{
    auto failure = [&](const QString& reason) {
        return Exception(QStringLiteral("Cannot read the settings file %1: %2").arg(nameOf(fileName), reason));
    };
    const int handle = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0) {
        const int error = errno;
        // A link that leads nowhere readable is not a missing file either.
        const QFileInfo info(fileName);
        if (!info.exists() && !info.isSymLink())
            return {};
        throw failure(QString::fromLocal8Bit(std::strerror(error)));
    }
    struct stat status {};
    if (::fstat(handle, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(handle);
        throw failure(QStringLiteral("it is not a regular file"));
    }
    QFile file;
    if (!file.open(handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(handle);
        throw failure(file.errorString());
    }
    const QString tooLarge = QStringLiteral("it is larger than %1 KiB").arg(MaxFileBytes / 1024);
    if (status.st_size > MaxFileBytes)
        throw failure(tooLarge);
    // A file that grows while it is read is cut off all the same.
    QByteArray bytes = file.read(MaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        throw failure(file.errorString());
    if (bytes.size() > MaxFileBytes)
        throw failure(tooLarge);
    return bytes;
}

Content load(const QString& fileName)
{
    QByteArray bytes = readBounded(fileName);
    Content content;
    if (bytes.startsWith(ByteOrderMark)) {
        content.byteOrderMark = true;
        bytes.remove(0, ByteOrderMark.size());
    }
    content.lines = bytes.split('\n');
    if (!content.lines.isEmpty() && content.lines.last().isEmpty())
        content.lines.removeLast(); // the text after the last line break
    return content;
}

// Reads never fail: a file that cannot be read gives the defaults (its
// writes say why).
Content loadForReading(const QString& fileName)
{
    try {
        return load(fileName);
    } catch (const Exception&) {
        return {};
    }
}

QString decode(const QByteArray& bytes)
{
    return DecodeReceived(std::string_view(bytes.constData(), size_t(bytes.size())));
}

bool sameName(const QByteArray& stored, const QString& wanted)
{
    return decode(stored).compare(wanted, Qt::CaseInsensitive) == 0;
}

// "[name]" with blanks allowed around the name and the brackets.
std::optional<QByteArray> sectionOf(const QByteArray& line)
{
    const QByteArray text = line.trimmed();
    if (!text.startsWith('['))
        return std::nullopt;
    const qsizetype close = text.indexOf(']');
    if (close < 0)
        return std::nullopt;
    return text.mid(1, close - 1).trimmed();
}

struct Entry {
    QByteArray key;
    QByteArray value;
};

// "key=value"; lines starting with ';' are comments.
std::optional<Entry> entryOf(const QByteArray& line)
{
    const QByteArray text = line.trimmed();
    if (text.startsWith(';') || text.startsWith('['))
        return std::nullopt;
    const qsizetype equals = text.indexOf('=');
    if (equals <= 0)
        return std::nullopt;
    Entry entry{text.left(equals).trimmed(), text.mid(equals + 1).trimmed()};
    if (entry.key.isEmpty())
        return std::nullopt;
    return entry;
}

// A value is at most maxBytes bytes; a UTF-8 value is cut on a character
// start, any other value is read as Latin-1, one byte per character.
QString valueText(const QByteArray& value, int maxBytes)
{
    if (value.isValidUtf8())
        return QString::fromUtf8(Utf8Cut(value, maxBytes));
    return QString::fromLatin1(value.left(maxBytes));
}

// Index range [begin, end) of the lines of the first section so named.
using Lines = QList<QByteArray>;

struct Range {
    qsizetype header = -1;
    qsizetype end = -1;
};

Range findSection(const Lines& lines, const QString& section)
{
    Range range;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const std::optional<QByteArray> name = sectionOf(lines[i]);
        if (!name)
            continue;
        if (range.header >= 0) {
            range.end = i;
            return range;
        }
        if (sameName(*name, section))
            range.header = i;
    }
    if (range.header >= 0)
        range.end = lines.size();
    return range;
}

qsizetype findKey(const Lines& lines, Range range, const QString& key)
{
    for (qsizetype i = range.header + 1; i < range.end; ++i)
        if (const std::optional<Entry> entry = entryOf(lines[i]); entry && sameName(entry->key, key))
            return i;
    return -1;
}

// The line of the key in the section, or -1.
qsizetype findKeyLine(const Lines& lines, const Range& range, const QString& key)
{
    return range.header < 0 ? -1 : findKey(lines, range, key);
}

void save(const QString& fileName, const Content& stored)
{
    auto failure = [&](const QString& reason) {
        return Exception(QStringLiteral("Cannot write the settings file %1: %2").arg(nameOf(fileName), reason));
    };
    const QString folder = QFileInfo(fileName).absolutePath();
    if (!QDir().mkpath(folder))
        throw failure(QStringLiteral("the folder %1 cannot be created").arg(QDir::toNativeSeparators(folder)));
    QByteArray content;
    if (stored.byteOrderMark)
        content += ByteOrderMark;
    for (const QByteArray& line : stored.lines)
        content += line + '\n';
    // Written to a temporary file beside it and renamed over it, so a
    // failure half-way leaves the earlier file whole. The explicit flush
    // catches a short write that closing the file would not report.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw failure(file.errorString());
    if (file.write(content) != content.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw failure(reason);
    }
    if (!file.commit())
        throw failure(file.errorString());
}

} // namespace

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue,
                             int maxBytes) const
{
    const Lines lines = loadForReading(fileName).lines;
    const Range range = findSection(lines, section);
    if (range.header < 0)
        return defaultValue;
    const qsizetype at = findKey(lines, range, key);
    if (at < 0)
        return defaultValue;
    return valueText(entryOf(lines[at])->value, maxBytes);
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value, int maxBytes)
{
    Content content = load(fileName);
    Lines& lines = content.lines;
    // New lines follow the file's own line ends.
    const QByteArray lineEnd = !lines.isEmpty() && lines.first().endsWith('\r') ? "\r" : "";
    // A line break in the value would start a new line of the file.
    QByteArray bytes = value.toUtf8();
    if (const qsizetype cut = bytes.indexOf('\n'); cut >= 0)
        bytes.truncate(cut);
    if (const qsizetype cut = bytes.indexOf('\r'); cut >= 0)
        bytes.truncate(cut);
    bytes = Utf8Cut(bytes, maxBytes);

    const Range range = findSection(lines, section);
    if (range.header < 0) {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines.append(lineEnd);
        lines.append('[' + section.toUtf8() + ']' + lineEnd);
        lines.append(key.toUtf8() + '=' + bytes + lineEnd);
    } else if (const qsizetype at = findKey(lines, range, key); at >= 0) {
        // The key keeps the spelling the file gave it.
        lines[at] = entryOf(lines[at])->key + '=' + bytes + (lines[at].endsWith('\r') ? "\r" : "");
    } else {
        // After the section's last entry, before the blank lines that end it.
        qsizetype insertAt = range.end;
        while (insertAt > range.header + 1 && lines[insertAt - 1].trimmed().isEmpty())
            --insertAt;
        lines.insert(insertAt, key.toUtf8() + '=' + bytes + lineEnd);
    }
    save(fileName, content);
}

void TIniFile::WriteComment(const QString& section, const QString& key, const QString& text)
{
    Content content = load(fileName);
    Lines& lines = content.lines;
    const qsizetype at = findKeyLine(lines, findSection(lines, section), key);
    if (at < 0)
        return;
    const QByteArray lineEnd = lines[at].endsWith('\r') ? "\r" : "";
    const QByteArray comment = "; " + text.toUtf8() + lineEnd;
    if (lines[at - 1] == comment)
        return;
    lines.insert(at, comment);
    save(fileName, content);
}

void TIniFile::DeleteKey(const QString& section, const QString& key)
{
    Content content = load(fileName);
    Lines& lines = content.lines;
    const Range range = findSection(lines, section);
    const qsizetype at = findKeyLine(lines, range, key);
    if (at < 0)
        return;
    qsizetype first = at;
    while (first > range.header + 1 && lines[first - 1].trimmed().startsWith(';'))
        --first;
    lines.remove(first, at - first + 1);
    save(fileName, content);
}

void TIniFile::RestrictToOwner()
{
    auto failure = [&](const QString& reason) {
        return Exception(
            QStringLiteral("Cannot make the settings file %1 private: %2").arg(nameOf(fileName), reason));
    };
    const QString folder = QFileInfo(fileName).absolutePath();
    if (!QDir().mkpath(folder))
        throw failure(QStringLiteral("the folder %1 cannot be created").arg(QDir::toNativeSeparators(folder)));
    // Created without rights for others, and then set on the open handle:
    // a file that was there keeps its contents and loses the others' rights.
    const int handle = ::open(QFile::encodeName(fileName).constData(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC,
                              S_IRUSR | S_IWUSR);
    if (handle < 0)
        throw failure(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat status {};
    const bool regular = ::fstat(handle, &status) == 0 && S_ISREG(status.st_mode);
    const int changed = regular ? ::fchmod(handle, S_IRUSR | S_IWUSR) : -1;
    const int error = errno;
    ::close(handle);
    if (!regular)
        throw failure(QStringLiteral("it is not a regular file"));
    if (changed != 0)
        throw failure(QString::fromLocal8Bit(std::strerror(error)));
}

QStringList TIniFile::ReadSectionValues(const QString& section) const
{
    const Lines lines = loadForReading(fileName).lines;
    const Range range = findSection(lines, section);
    QStringList values;
    QStringList keys;
    for (qsizetype i = range.header + 1; range.header >= 0 && i < range.end; ++i) {
        const std::optional<Entry> entry = entryOf(lines[i]);
        if (!entry)
            continue;
        // A key given twice reads as its first value, as ReadString does.
        const QString key = decode(entry->key);
        if (keys.contains(key, Qt::CaseInsensitive))
            continue;
        keys.append(key);
        values.append(key + '=' + valueText(entry->value, DefaultMaxValue));
    }
    return values;
}
