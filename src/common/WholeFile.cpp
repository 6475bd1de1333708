#include "common/WholeFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
// A failure that the system gave no reason for: a write that took only part of its bytes.
QString reasonOf(const QFileDevice& f) {
    return f.error() == QFileDevice::NoError
               ? QCoreApplication::translate("WholeFile", "the file could not be written whole")
               : f.errorString();
}

// Writes all bytes to an unbuffered file: the bytes written. A write cut short (a disk that
// filled up under it) tells no reason; writing the rest once more does.
qint64 writeAll(QFileDevice& f, const QByteArray& bytes) {
    qint64 written = f.write(bytes);
    if (written >= 0 && written < bytes.size()) {
        const qint64 more = f.write(bytes.constData() + written, bytes.size() - written);
        if (more > 0) written += more;
    }
    return written;
}
} // namespace

bool WholeFile::Flush(QFileDevice& file) {
    if (file.flush()) return true;
    file.flush(); // a flush cut short tells no reason; flushing what is left once more does
    return false;
}

namespace WholeFile {

QString Replace(const QString& path, const QByteArray& bytes) {
    return Replace(path, [&bytes](QIODevice& d) { return d.write(bytes) == bytes.size(); });
}

QString Replace(const QString& path, const std::function<bool(QIODevice&)>& write) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return f.errorString();
    // The last buffered bytes reach the disk only with the flush; the save file would not
    // notice their failure when it commits.
    if (!write(f) || !Flush(f)) {
        const QString why = reasonOf(f);
        f.cancelWriting();
        return why;
    }
    const qint64 written = f.pos();
    if (f.size() != written) {
        f.cancelWriting();
        return QCoreApplication::translate("WholeFile", "the file could not be written whole");
    }
    if (!f.commit()) return reasonOf(f);
    if (QFileInfo(path).size() != written)
        return QCoreApplication::translate("WholeFile", "the file on disk is not what was written");
    return {};
}

QString CreateNew(const QString& path, const QByteArray& bytes) {
    if (const QFileInfo info(path); info.exists() || info.isSymLink())
        return info.isSymLink() ? QCoreApplication::translate("WholeFile", "a symbolic link is there already")
                                : QCoreApplication::translate("WholeFile", "it is there already");
    QFile f(path);
    // Created here and nowhere else: the open fails for a name that came in meanwhile.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        return QFileInfo(path).isSymLink() || QFileInfo::exists(path)
                   ? QCoreApplication::translate("WholeFile", "it is there already")
                   : f.errorString();
    if (writeAll(f, bytes) != bytes.size() || f.size() != bytes.size()) {
        const QString why = reasonOf(f);
        f.close();
        f.remove();
        return why;
    }
    f.close();
    if (f.error() != QFileDevice::NoError || QFileInfo(path).size() != bytes.size()) {
        const QString why = reasonOf(f);
        f.remove();
        return why;
    }
    return {};
}

QString AppendLine(QFile& file, const QByteArray& line) {
    const qint64 written = writeAll(file, line);
    if (written == line.size()) return {};
    const QString why = reasonOf(file);
    if (written > 0) file.resize(file.size() - written);
    return why;
}

} // namespace WholeFile
