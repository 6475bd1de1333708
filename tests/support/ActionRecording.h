#pragma once
// The program's notes of what it did to the tracker, bound as the root binds them:
// into a real recording file in the core's temporary directory.

#include "LinkFixture.h"

#include <QFile>

struct ActionRecording {
    CoreOnPty& core;
    TMyIO io{core.params, core.clock, core.dialogs};

    explicit ActionRecording(CoreOnPty& c) : core(c) {
        core.params.SetPath(core.dir.path() + u'/');
        io.SetDateiname(QStringLiteral("actions"));
        io.OpenFiles(true);
        core.util.ActionSink = [this](const QString& line) { io.Line2File(line); };
    }
    ~ActionRecording() { core.util.ActionSink = {}; }

    // The file's lines as written, time stamp included.
    QStringList lines() const {
        QFile f(io.FilePath());
        if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("<no recording>")};
        QStringList all = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
        all.removeAll(QString());
        return all;
    }
};
