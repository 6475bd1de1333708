#pragma once
// The processes of a park's tests, each ended with the test (also when the test
// itself is ended by a fault): virtual trackers and parks, korvactl serve, a real
// Prometheus; and an HTTP request to 127.0.0.1 that waits for its answer.

#include <QByteArray>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStringList>
#include <QTcpServer>
#include <QTest>
#include <QUrl>
#include <csignal>
#include <sys/prctl.h>

inline void EndsWithTest(QProcess& p) {
    p.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

// A process started by a test and ended by it.
class TestProcess {
public:
    QProcess process;
    TestProcess() { EndsWithTest(process); }
    ~TestProcess() { stop(); }
    TestProcess(const TestProcess&) = delete;
    TestProcess& operator=(const TestProcess&) = delete;
    // SIGTERM and its end; true when it ended (it is killed otherwise).
    bool stop() {
        if (process.state() == QProcess::NotRunning) return true;
        process.terminate();
        if (process.waitForFinished(10000)) return true;
        process.kill();
        process.waitForFinished(5000);
        return false;
    }
    // Lines of standard output until `count` have come (or the process ended, or timeoutMs).
    QStringList readLines(int count, int timeoutMs = 20000) {
        QStringList lines;
        while (lines.size() < count) {
            while (lines.size() < count && process.canReadLine())
                lines << QString::fromUtf8(process.readLine()).trimmed();
            if (lines.size() >= count || !process.waitForReadyRead(timeoutMs)) break;
        }
        return lines;
    }
};

// korva-tracker: one tracker or a park on 127.0.0.1; its ports, one a line.
class VirtualTrackers : public TestProcess {
public:
    QStringList ports;
    bool start(const QString& program, int count, const QStringList& args) {
        process.start(program, QStringList{"--tcp", "127.0.0.1:0", "--log-level", "0"} + args);
        if (!process.waitForStarted(10000)) return false;
        ports = readLines(count);
        return ports.size() == count;
    }
    // One tracker on a given port (0: any), as it is started again after it was stopped.
    bool startOne(const QString& program, quint16 port, const QStringList& args = {}) {
        process.start(program,
                      QStringList{"--tcp", QStringLiteral("127.0.0.1:%1").arg(port), "--log-level", "0"} +
                          args);
        if (!process.waitForStarted(10000)) return false;
        ports = readLines(1);
        return ports.size() == 1 && ports.first().startsWith("socket://");
    }
    quint16 port(int i = 0) const { return quint16(QUrl(ports.value(i)).port()); }
};

// korvactl serve on 127.0.0.1:0; its address from its first line.
class MonitorProcess : public TestProcess {
public:
    QString url; // http://127.0.0.1:PORT
    bool start(const QString& korvactl, const QStringList& args) {
        process.start(korvactl, QStringList{"serve", "--listen", "127.0.0.1:0"} + args);
        if (!process.waitForStarted(10000)) return false;
        const QString first = readLines(1).value(0);
        url = QRegularExpression(QStringLiteral("http://127\\.0\\.0\\.1:\\d+")).match(first).captured(0);
        return !url.isEmpty();
    }
};

// A free TCP port on 127.0.0.1 for a program that must be told one.
inline quint16 FreeLocalPort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

struct HttpAnswer {
    bool answered = false; // an HTTP answer came (any status)
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    QByteArray header(const char* name) const { return headers.value(QByteArray(name).toLower()); }
    QHash<QByteArray, QByteArray> headers; // by lower-case name
};

// One request to a URL on 127.0.0.1, never through a proxy; waits for its answer.
inline HttpAnswer HttpRequest(const QString& url, const QByteArray& verb = "GET", int timeoutMs = 15000) {
    QNetworkAccessManager nam;
    nam.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request{QUrl(url)};
    QNetworkReply* reply = nam.sendCustomRequest(request, verb);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!reply->isFinished()) finished.wait(timeoutMs);
    HttpAnswer a;
    a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    a.answered = reply->isFinished() && a.status > 0;
    a.body = reply->readAll();
    for (const auto& [name, value] : reply->rawHeaderPairs())
        a.headers.insert(name.toLower(), value);
    a.contentType = a.header("content-type");
    reply->abort();
    delete reply;
    return a;
}
