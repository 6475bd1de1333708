#include "windows/UiAp.h"

#include "common/Util.h"
#include "link/Link.h"
#include "link/PortName.h"
#include "recording/Files.h"
#include "rpc/RPC.h"
#include "settings/AT91Ini.h"
#include "windows/ElidedLabel.h"
#include "windows/HandlerGuard.h"
#include "windows/TerminalFind.h"
#include "windows/USave.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QVBoxLayout>

TFiAp::TFiAp(TParams& params, TUtil& util, IOperatorDialogs& dialogs, const IClock& clock,
             HandlerGuard& guard)
    : m_params(params), m_util(util), m_dialogs(dialogs, this), m_guard(guard),
      m_myio(std::make_unique<TMyIO>(params, clock, dialogs)),
      m_view(*this, QStringLiteral("FiAp"), /*visibleAtFirst=*/true) {
    setObjectName(QStringLiteral("FiAp"));
    setWindowTitle(tr("Korva-Terminal"));
    setToolTip(tr("Main Form of KorvaCfg2"));
    resize(820, 520);
    requestTermination = [] { QCoreApplication::quit(); };

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    QFont font = QFontDatabase::families().contains(QStringLiteral("Courier New"))
                     ? QFont(QStringLiteral("Courier New"))
                     : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(16);
    Memo1->setFont(font);
    // Long lines wrap at the window's edge, so a reason at the end of one stays readable.
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setContentsMargins(4, 4, 4, 4);
    // Typed keys go to the port only: the text changes through received lines alone,
    // while it can still be selected with the mouse, copied and scrolled. No caret in it
    // suggests that typing would change an old line.
    Memo1->setReadOnly(true);
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Memo1->setAttribute(Qt::WA_InputMethodEnabled); // composed characters go to the port as well
    Memo1->installEventFilter(this);
    FindBar = new TerminalFind(*Memo1);
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(Memo1, 1);
    column->addWidget(FindBar);
    setCentralWidget(central);
    m_terminal = std::make_unique<MemoTerminal>(*Memo1);
    buildMenu();
    buildStatusBar();
}

TFiAp::~TFiAp() {
    // FormDestroy: the recording file is closed (no effect after exit); the status bar goes
    // with this window, so it is told no more.
    m_myio->fileChanged = nullptr;
    m_myio->CloseFiles();
    if (m_util.MyMemo == m_terminal.get()) m_util.MyMemo = nullptr;
}

QAction* TFiAp::item(QMenu* menu, const char* caption, const char* name, void (TFiAp::*handler)()) {
    QAction* a = menu->addAction(tr(caption));
    a->setObjectName(QString::fromLatin1(name));
    if (handler)
        connect(a, &QAction::triggered, this,
                [this, handler] { m_guard.run([this, handler] { (this->*handler)(); }, this); });
    return a;
}

void TFiAp::buildMenu() {
    auto menu = [this](const char* title, const char* name) {
        QMenu* m = menuBar()->addMenu(tr(title));
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };
    // Each caption marks its letter for the keyboard (Alt+F opens "File"); menu() and item()
    // translate the captions marked here.
    Files1 = menu(QT_TR_NOOP("&File"), "Files1");
    save1 = item(Files1, QT_TR_NOOP("&save"), "save1", &TFiAp::save1Click);
    save1->setToolTip(tr("define where and what to save"));
    save1->setCheckable(true);
    path1 = item(Files1, QT_TR_NOOP("&path"), "path1", &TFiAp::path1Click);
    exit1 = item(Files1, QT_TR_NOOP("e&xit"), "exit1", &TFiAp::exit1Click);

    meRemote = menu(QT_TR_NOOP("&RemoteCfg"), "meRemote");
    meEEProm = item(meRemote, QT_TR_NOOP("&EEProm"), "meEEProm");
    meTimeDate = item(meRemote, QT_TR_NOOP("&TimeDate"), "meTimeDate");
    comsettings = item(meRemote, QT_TR_NOOP("&comsettings"), "comsettings");
    SetRemoteLogLevel1 = item(meRemote, QT_TR_NOOP("Set&RemoteLogLevel"), "SetRemoteLogLevel1");

    meUtilities = menu(QT_TR_NOOP("&Utilities"), "meUtilities");
    meWhoAmI = item(meUtilities, QT_TR_NOOP("&WhoAmI"), "meWhoAmI", &TFiAp::meWhoAmIClick);
    meMode = item(meUtilities, QT_TR_NOOP("&Position"), "meMode");
    Sun1 = item(meUtilities, QT_TR_NOOP("&Sun"), "Sun1");
    Memory1 = item(meUtilities, QT_TR_NOOP("&Memory"), "Memory1");
    ADC1 = item(meUtilities, QT_TR_NOOP("&ADC"), "ADC1");
    Plot1 = item(meUtilities, QT_TR_NOOP("P&lot"), "Plot1");

    meLoglevel = menu(QT_TR_NOOP("&Messages"), "meLoglevel");
    LoadLog = item(meLoglevel, QT_TR_NOOP("&LoadLog"), "LoadLog");
    UpdateLog = item(meLoglevel, QT_TR_NOOP("&UpdateLog"), "UpdateLog");
    ClearLog1 = item(meLoglevel, QT_TR_NOOP("&ClearLog"), "ClearLog1");
    SetLogLevel1 = item(meLoglevel, QT_TR_NOOP("&SetLogLevel"), "SetLogLevel1");

    Log1 = menu(QT_TR_NOOP("&LocalLog"), "Log1");
    Severe1 = item(Log1, QT_TR_NOOP("Se&vere"), "Severe1");
    Short1 = item(Log1, QT_TR_NOOP("&Short"), "Short1");
    Extensive1 = item(Log1, QT_TR_NOOP("&Extensive"), "Extensive1");
    int level = 0;
    for (QAction* a : {Severe1, Short1, Extensive1}) {
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, level] { SetLocalLogLevel(level); });
        ++level;
    }

    mePark = menu(QT_TR_NOOP("&Park"), "mePark");
    ParkInventory1 = item(mePark, QT_TR_NOOP("Open &inventory..."), "ParkInventory1");
    ParkMonitor1 = item(mePark, QT_TR_NOOP("&Watch a monitor..."), "ParkMonitor1");

    About1 = menuBar()->addAction(tr("&About"));
    About1->setObjectName(QStringLiteral("About1"));
}

void TFiAp::buildStatusBar() {
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->setSizeGripEnabled(false);
    auto part = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setContentsMargins(4, 0, 12, 0); // the parts stand apart
        statusBar()->addWidget(l);
        return l;
    };
    lbPort = part("lbPort", tr("no port: not open"));
    lbSettings = part("lbSettings", QString());
    lbRecording = part("lbRecording", tr("not recording"));
    // Its longest texts (the port lost after a call) are shortened before they widen the window.
    m_exchange = new ElidedLabel(tr("no exchange yet"), this);
    m_exchange->setObjectName(QStringLiteral("lbExchange"));
    m_exchange->setContentsMargins(4, 0, 12, 0);
    statusBar()->addWidget(m_exchange, 1);
    lbExchange = m_exchange;
}

void TFiAp::ShowLinkState(LinkState state, bool retrying, const QString& port, const SerialSettings& inForce,
                          bool otherDevice) {
    // A long device path is shortened in the middle, so the state after it stays in sight;
    // the whole name is in the hint.
    constexpr int longest = 32;
    const QString shortName =
        port.size() <= longest ? port : port.left(longest / 2 - 1) + QChar(0x2026) + port.right(longest / 2);
    const QString name = port.isEmpty() ? tr("no port") : tr("port %1").arg(shortName);
    lbPort->setToolTip(port);
    QString what = tr("not open");
    if (state == LinkState::Open) what = tr("open");
    if (state == LinkState::Lost) what = retrying ? tr("lost, retrying") : tr("lost");
    if (state == LinkState::Lost && otherDevice) what = tr("lost, another device there: confirm the port");
    lbPort->setText(tr("%1: %2", "port: state").arg(name, what));
    // A raw TCP stream carries no line settings (the gateway keeps its own); RFC 2217 sends them.
    const PortName::Kind kind = PortName::parse(port).kind;
    lbSettings->setText(kind == PortName::RawTcp    ? tr("raw TCP")
                        : kind == PortName::Rfc2217 ? tr("%1 via RFC 2217").arg(inForce.Summary())
                                                    : inForce.Summary());
}

void TFiAp::ShowRecording() {
    const bool on = m_myio->LogOpen();
    const QString stopped = m_myio->StopReason();
    lbRecording->setText(on                  ? QFileInfo(m_myio->FilePath()).fileName()
                         : stopped.isEmpty() ? tr("not recording")
                                             : tr("recording stopped: %1").arg(stopped));
    save1->setChecked(on); // the menu's check mark follows recording
    lbRecording->setToolTip(on ? m_myio->FilePath() : QString());
}

void TFiAp::ShowExchange(EStatus status, const QString& cutShortBy) {
    m_exchange->setText(
        tr("last exchange: %1").arg(cutShortBy.isEmpty() ? TUtil::StatusStr(status) : cutShortBy));
}

void TFiAp::FormCreate() {
    m_util.MyMemo = m_terminal.get();
    if (m_params.GetView(m_view)) show();
    path1Click();
    const int level = m_params.LogLevel();
    (level == 0 ? Severe1 : level == 1 ? Short1 : Extensive1)->setChecked(true);
}

void TFiAp::path1Click() {
    const QString proposed = m_myio->CreatePathName() + QStringLiteral(".log");
    const QString answer = m_dialogs.askSaveFileName(proposed);
    // A cancelled dialog leaves the proposed name without its directory.
    const QString fn = answer.isEmpty() ? QFileInfo(proposed).fileName() : answer;
    const int slash = std::max(fn.lastIndexOf(u'/'), fn.lastIndexOf(u'\\'));
    const QString directory = slash < 0 ? QString() : fn.left(slash + 1);
    if (directory.isEmpty()) {
        m_util.Show(tr("file open aborted - continuing with current file"));
        return;
    }
    m_params.SetPath(directory);
    m_myio->SetDateiname(fn.mid(slash + 1));
    m_myio->OpenFiles(true);
    m_util.Show(tr("file opened:%1").arg(fn));
}

void TFiAp::save1Click() {
    // The check mark follows recording, which the save window sets; a click alone changes nothing.
    save1->setChecked(m_myio->LogOpen());
    if (FSave) FSave->ShowSave();
}

void TFiAp::meWhoAmIClick() {
    const QString port = m_params.Port();
    if (port.isEmpty()) {
        m_util.Show(tr("no COMx defined"));
        return;
    }
    m_util.LogMsg(Severe, tr("calling WhoAmI"));
    uint32_t v = 0; // shows as 0 after a failed call
    QString s;
    const EStatus st = Remote->WhoAmI(v, s);
    // The answer only when the controller answered.
    m_util.NoteAction(QStringLiteral("WhoAmI - status:") + TUtil::StatusStr(st) +
                      (st == ok ? QString::asprintf(" iROM-version:%X string:", v) + s : QString()));
    m_util.Show(s);
    m_util.Show(tr("iROM-version: %1 string:").arg(QString::number(v, 16).toUpper()));
}

void TFiAp::SetLocalLogLevel(int level) {
    m_params.SetLogLevel(static_cast<TErrSeverty>(level));
    Severe1->setChecked(level == 0);
    Short1->setChecked(level == 1);
    Extensive1->setChecked(level == 2);
}

bool TFiAp::Memo1KeyPress(QChar key) {
    bool written = false;
    m_guard.runNow(
        [&] {
            const char16_t c = key.unicode();
            if (c >= 32) {
                CIF->WriteRaw(QByteArray(1, char(c & 0xFF)));
            } else if (c == 13 || (c == 10 && prevkey != QChar(13))) {
                CIF->WriteRaw(QByteArray(1, '\r'));
                CIF->WriteRaw(QByteArray(1, '\n'));
            }
            prevkey = key;
            written = true;
        },
        this); // a refused key's message belongs to this window
    return written;
}

bool TFiAp::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Memo1 && event->type() == QEvent::KeyPress && CIF) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // A letter with Alt belongs to the menu, one with Ctrl to the text area (copy); Alt
        // and Ctrl together are AltGr on Windows and type. A control character goes as ever.
        const Qt::KeyboardModifiers mods = key->modifiers();
        const bool shortcut = bool(mods & Qt::AltModifier) != bool(mods & Qt::ControlModifier);
        for (QChar c : key->text())
            if (!(shortcut && c.unicode() >= 32) && !Memo1KeyPress(c)) return true;
        // The text area is read-only: what it does with the key is moving, selecting, copying.
    }
    if (watched == Memo1 && event->type() == QEvent::InputMethod && CIF) {
        for (QChar c : static_cast<QInputMethodEvent*>(event)->commitString())
            if (!Memo1KeyPress(c)) break;
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFiAp::exit1Click() {
    if (m_exited) return;
    m_exited = true;
    if (CIF) CIF->FormClose();
    m_myio->CloseFiles();
    if (viewRecordsAtExit) {
        const TParams::WriteBatch batch(m_params); // one store write for all records
        for (IViewWindow* v : viewRecordsAtExit())
            m_params.PutView(*v);
    }
    // A call that still waits for its reply ends now, so nothing runs on after the exit.
    if (Remote) Remote->Abandon();
    if (requestTermination) requestTermination();
}

void TFiAp::closeEvent(QCloseEvent* e) {
    exit1Click();
    e->accept();
}
