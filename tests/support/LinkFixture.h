#pragma once
// A complete core (store in a temporary directory, terminal, link, engine)
// connected to a scripted peer over a real pseudo-terminal.

#include "Pty.h"
#include "ScriptedPeer.h"
#include "TestSeams.h"
#include "common/Util.h"
#include "link/Link.h"
#include "rpc/RPC.h"
#include "settings/AT91Ini.h"

#include <QTemporaryDir>
#include <memory>

struct LinkFixture {
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    MovableClock clock;
    LineTerminal term;
    TParams params{dir.filePath(QStringLiteral("KorvaCfg.reg"))};
    TUtil util{dialogs, clock, [this] { return params.LogLevel(); }};
    Pty pty;
    ScriptedPeer peer{pty};
    TCIF cif{util, params};
    TRemote& remote = cif.Remote();

    LinkFixture() {
        params.Load();
        util.MyMemo = &term;
        cif.FormCreate(); // COM1 does not exist here
        term.lines.clear();
    }
    bool connect() { return cif.ResetLink(pty.devicePath()); }
    QStringList linesContaining(const QString& part) const { return term.lines.filter(part); }
};
