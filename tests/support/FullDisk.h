#pragma once
// Disks that cannot take what is written: a small tmpfs filled up (where this process
// may mount one: root), or a file-size limit (RLIMIT_FSIZE) in a child process, for a
// program started by the test or for a piece of the core run in a fork.

#include <QString>
#include <functional>

class QProcess;

class SmallTmpfs {
public:
    // Mounts a tmpfs of `bytes` at the folder `dir` (made where missing).
    SmallTmpfs(const QString& dir, qint64 bytes);
    ~SmallTmpfs(); // unmounts, also after a failed test
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool mounted() const { return m_mounted; }
    QString whyNot() const { return m_whyNot; } // why it could not be mounted
    QString path() const { return m_dir; }
    // Fills it with a file of its own until at most `leave` bytes are free (0: full).
    bool fill(qint64 leave = 0);

private:
    QString m_dir;
    bool m_mounted = false;
    QString m_whyNot;
};

// The program started by `p` may grow no file beyond `bytes` (SIGXFSZ left as it is: the program
// must not die of it).
void LimitFileSize(QProcess& p, qint64 bytes);

// Runs `work` in a forked child whose files may grow to `bytes` at most (SIGXFSZ ignored) and
// answers its text; a child that did not end normally answers how it ended.
QString InChildWithFileSizeLimit(qint64 bytes, const std::function<QString()>& work);
