/*
 * Writes the text exposition into one growing byte array. header() records the family name that
 * each following sample() line starts with, so a family's samples must come after its header.
 * Label values are escaped byte by byte (backslash, quote, line feed), whether they arrive as
 * Latin-1 literals, as a UTF-8 copy of a text, or straight from a text that is all ASCII. Sample
 * values are written with std::to_chars, and whole numbers are written without an exponent.
 */
#include "park/readings/MetricFamilies.h"

#include <charconv>
#include <cmath>

namespace {
// Copies n bytes into out, doubling backslashes and escaping quotes and line feeds; every other
// byte, including the bytes of multibyte UTF-8, passes through unchanged.
void escapeInto(QByteArray& out, const char* s, qsizetype n) {
    for (qsizetype i = 0; i < n; ++i) {
        const char c = s[i];
        if (c == '\\')
            out += "\\\\";
        else if (c == '"')
            out += "\\\"";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
}
} // namespace

QByteArray EscapeLabelValue(const QString& value) {
    const QByteArray utf8 = value.toUtf8();
    QByteArray out;
    // Reserves the unescaped size; escapes only lengthen the text, so a value with quotes may
    // still make the array grow.
    out.reserve(utf8.size());
    escapeInto(out, utf8.constData(), utf8.size());
    return out;
}

void Exposition::header(const char* name, const char* type, const char* help) {
    m_name = name;
    m_out.append("# HELP ").append(name).append(' ').append(help);
    m_out.append("\n# TYPE ").append(name).append(' ').append(type).append('\n');
}

void Exposition::appendEscaped(const LabelValue& v) {
    if (v.latin1) {
        escapeInto(m_out, v.latin1, qsizetype(qstrlen(v.latin1)));
        return;
    }
    // Most values are ASCII: written as they are, without a UTF-8 copy.
    const QString& s = *v.text;
    // A single scan for any non-ASCII character; the first one found sends the whole text through
    // a UTF-8 copy instead.
    for (QChar c : s)
        if (c.unicode() >= 0x80) {
            const QByteArray utf8 = s.toUtf8();
            escapeInto(m_out, utf8.constData(), utf8.size());
            return;
        }
    // Every character here is below 0x80, so narrowing each QChar to one byte gives the same bytes
    // UTF-8 would.
    for (QChar c : s) {
        const char a = char(c.unicode());
        if (a == '\\')
            m_out += "\\\\";
        else if (a == '"')
            m_out += "\\\"";
        else if (a == '\n')
            m_out += "\\n";
        else
            m_out += a;
    }
}

void Exposition::sample(const QByteArray& head, const std::vector<const char*>& labels,
                        std::initializer_list<LabelValue> values, double value) {
    m_out.append(m_name);
    if (!head.isEmpty() || values.size() > 0) {
        m_out.append('{').append(head);
        size_t i = 0;
        for (const LabelValue& v : values) {
            // A comma before each label but the first; when head is non-empty it already holds the
            // subject's labels, so every label of the family's own needs one.
            if (i > 0 || !head.isEmpty()) m_out.append(',');
            // A value past the family's declared label names is written under the name "label".
            m_out.append(i < labels.size() ? labels[i] : "label").append("=\"");
            appendEscaped(v);
            m_out.append('"');
            ++i;
        }
        m_out.append('}');
    }
    m_out.append(' ');
    appendValue(value);
    m_out.append('\n');
}

void Exposition::appendValue(double v) {
    if (std::isnan(v)) {
        m_out.append("NaN");
    } else if (std::isinf(v)) {
        m_out.append(v > 0 ? "+Inf" : "-Inf");
    } else if (v == std::floor(v) && std::abs(v) < 1e15) {
        // Whole numbers as such ("1700000000", not "1.7e+09").
        char buf[32];
        // v is whole and below 1e15 in magnitude here, so the cast to long long is exact and
        // cannot overflow; -3.0 is written "-3".
        const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(v));
        m_out.append(buf, r.ptr - buf);
    } else {
        // The shortest text that reads back to the same number ("12.5", "1e-05", "1700000000.25").
        char buf[32];
        // Any double's shortest round-trip form fits well within 32 characters.
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        m_out.append(buf, r.ptr - buf);
    }
}
