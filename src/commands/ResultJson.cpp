#include "commands/ResultJson.h"

#include <QByteArray>
#include <charconv>
#include <cmath>

namespace ResultJson {

QString floatText(float v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return QString::fromLatin1(buf, r.ptr - buf);
}

QJsonValue number(float v) {
    // The double nearest to the float's shortest text prints as that text; where that double
    // would not read back to the float, the float's own double (longer, but exact).
    char text[32];
    const auto shortest = std::to_chars(text, text + sizeof text, v);
    double d = 0;
    const auto r = std::from_chars(text, shortest.ptr, d);
    if (r.ec == std::errc() && (static_cast<float>(d) == v || std::isnan(v))) return QJsonValue(d);
    return QJsonValue(double(v));
}

QJsonArray floats(const float* v, int n) {
    QJsonArray a;
    for (int i = 0; i < n; ++i)
        a.append(number(v[i]));
    return a;
}

QJsonObject dati(const TRTC& t) {
    return {{"yy", qint64(t.yy)}, {"mm", qint64(t.mm)}, {"dd", qint64(t.dd)}, {"ho", qint64(t.ho)},
            {"mi", qint64(t.mi)}, {"se", qint64(t.se)}, {"dw", qint64(t.dw)}};
}

QString hex(const void* bytes, int n) {
    return QString::fromLatin1(QByteArray(static_cast<const char*>(bytes), n).toHex());
}

QString hexWord(uint32_t v, int digits) {
    return QStringLiteral("0x") + QStringLiteral("%1").arg(v, digits, 16, QChar(u'0')).toUpper();
}

} // namespace ResultJson
