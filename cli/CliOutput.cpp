#include "CliOutput.h"

#include "common/Util.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace CliOutput {

namespace {
int g_stdoutErrno = 0; // the reason of the first failed flush
}

void flushStdout() {
    errno = 0;
    if (std::fflush(stdout) != 0 && g_stdoutErrno == 0) g_stdoutErrno = errno;
}

QJsonValue number(float v) { return QJsonValue(double(v)); }

QJsonArray floats(const float* v, int n) {
    QJsonArray a;
    for (int i = 0; i < n; ++i) a.append(number(v[i]));
    return a;
}

QJsonObject dati(const TRTC& t) {
    return {{"yy", qint64(t.yy)}, {"mm", qint64(t.mm)}, {"dd", qint64(t.dd)}, {"ho", qint64(t.ho)},
            {"mi", qint64(t.mi)}, {"se", qint64(t.se)}, {"dw", qint64(t.dw)}};
}

QString hex(const void* bytes, int n) {
    return QString::fromLatin1(QByteArray(static_cast<const char*>(bytes), n).toHex());
}

static QString humanValue(const QJsonValue& v) {
    if (v.isArray()) {
        QStringList parts;
        for (const QJsonValue& e : v.toArray()) parts << humanValue(e);
        return parts.join(u' ');
    }
    if (v.isObject()) {
        const QJsonObject o = v.toObject();
        if (o.contains("dw"))
            return QString::asprintf("%02d.%02d.%02d %02d:%02d:%02d dw:%d", o["yy"].toInt(), o["mm"].toInt(),
                                     o["dd"].toInt(), o["ho"].toInt(), o["mi"].toInt(), o["se"].toInt(),
                                     o["dw"].toInt());
        return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
    }
    if (v.isDouble()) return QString::number(v.toDouble(), 'g', 9);
    return v.toVariant().toString();
}

void print(bool json, EStatus st, const QJsonObject& results) {
    if (json) {
        QJsonObject all = results;
        all.insert("status", TUtil::StatusStr(st));
        std::printf("%s\n", QJsonDocument(all).toJson(QJsonDocument::Compact).constData());
    } else {
        std::printf("status: %s\n", qPrintable(TUtil::StatusStr(st)));
        for (auto it = results.begin(); it != results.end(); ++it)
            std::printf("%s: %s\n", qPrintable(it.key()), qPrintable(humanValue(it.value())));
    }
    flushStdout();
}

void printError(bool json, const char* status, const QString& message, bool toldOnStderr) {
    if (!toldOnStderr) std::fprintf(stderr, "korvactl: %s\n", qPrintable(message));
    if (json) {
        const QJsonObject o{{"status", QString::fromLatin1(status)}, {"error", message}};
        std::printf("%s\n", QJsonDocument(o).toJson(QJsonDocument::Compact).constData());
        flushStdout();
    }
}

int FinishStdout(int exitCode) {
    flushStdout();
    if (!std::ferror(stdout)) return exitCode;
    std::fprintf(stderr, "korvactl: cannot write standard output: %s\n",
                 g_stdoutErrno != 0 ? std::strerror(g_stdoutErrno) : "some of it was lost");
    return exitCode == 0 ? 1 : exitCode;
}

} // namespace CliOutput
