/*
 * Makes writes fail for tests in two ways: a size-limited tmpfs, mounted only as root and then
 * packed with a padding file until little space is left, or an RLIMIT_FSIZE limit on a child
 * process. The limit goes either on a QProcess, through its child-process modifier, or on a fork
 * that runs a function and sends that function's text back through a pipe. SmallTmpfs records why
 * it could not mount, and it unmounts only what it mounted.
 */
#include "FullDisk.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

SmallTmpfs::SmallTmpfs(const QString& dir, qint64 bytes) : m_dir(dir) {
    QDir().mkpath(dir);
    // Without root, mount is not tried at all, and whyNot gives the caller the reason.
    if (::geteuid() != 0) {
        m_whyNot = QStringLiteral("mounting a tmpfs needs root");
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(bytes);
    if (::mount("tmpfs", QFile::encodeName(dir).constData(), "tmpfs", 0, options.constData()) != 0) {
        m_whyNot =
            QStringLiteral("cannot mount a tmpfs here: ") + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    m_mounted = true;
}

SmallTmpfs::~SmallTmpfs() {
    // MNT_DETACH unmounts lazily, so a file still open in the tmpfs does not make the unmount
    // fail.
    if (m_mounted) ::umount2(QFile::encodeName(m_dir).constData(), MNT_DETACH);
}

bool SmallTmpfs::fill(qint64 leave) {
    if (!m_mounted) return false;
    QFile filler(QDir(m_dir).filePath(QStringLiteral(".filler")));
    // Unbuffered, so each page reaches the tmpfs before free space is measured again; Append, so a
    // second fill adds to the same file.
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) return false;
    // A tmpfs counts whole pages: what stays free is `leave` rounded down to a page.
    const QByteArray page(4096, 'f');
    // Free bytes are f_bavail times f_frsize; a failed statvfs answers -1, which ends the loop
    // below.
    const auto freeBytes = [this] {
        struct statvfs s {};
        return ::statvfs(QFile::encodeName(m_dir).constData(), &s) == 0
                   ? qint64(s.f_bavail) * qint64(s.f_frsize)
                   : qint64(-1);
    };
    // Example: with leave 0 on a 64 KiB tmpfs, 16 pages of 4096 bytes fill it; a write that fails
    // also ends the loop.
    while (freeBytes() > leave)
        if (filler.write(page) <= 0) break;
    return freeBytes() <= leave;
}

void LimitFileSize(QProcess& p, qint64 bytes) {
    // The modifier runs in the child between fork and exec, so only the started program gets the
    // limit, with soft and hard limits both at bytes.
    p.setChildProcessModifier([bytes] {
        const rlimit limit{rlim_t(bytes), rlim_t(bytes)};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
}

QString InChildWithFileSizeLimit(qint64 bytes, const std::function<QString()>& work) {
    int out[2];
    if (::pipe(out) != 0) return QStringLiteral("no pipe");
    const pid_t child = ::fork();
    if (child < 0) return QStringLiteral("no fork");
    if (child == 0) {
        ::close(out[0]);
        // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of killing the
        // child, so work sees the error.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{rlim_t(bytes), rlim_t(bytes)};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const QByteArray said = work().toUtf8();
        qsizetype done = 0;
        while (done < said.size()) {
            const ssize_t n = ::write(out[1], said.constData() + done, size_t(said.size() - done));
            if (n <= 0) break;
            done += n;
        }
        ::_exit(0); // no exit handlers: they belong to the parent
    }
    ::close(out[1]);
    QByteArray said;
    char buf[4096];
    // Reads until end of file, which comes once the child exits and its write end closes; the
    // parent's own write end is already closed, or read would never return 0.
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        said.append(buf, n);
    }
    ::close(out[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A nonzero exit or a signal answers a description instead of the child's text; -1 stands for
    // a nonzero exit status.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("the child ended by signal %1")
            .arg(WIFSIGNALED(status) ? WTERMSIG(status) : -1);
    return QString::fromUtf8(said);
}
