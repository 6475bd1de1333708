#pragma once
// Prometheus' text exposition format (version 0.0.4) the way a well-made exporter
// writes it: each metric family is declared once (its name, type, help and the
// names of its labels) with the one function that writes its samples for a
// subject (a tracker, the monitor); the exposition writes HELP and TYPE once per
// family, escapes every label value, and writes only the samples a writer gives,
// so a reading that is absent is no sample, never an old value. A new metric is
// one family in a table.

#include <QByteArray>
#include <QString>
#include <initializer_list>
#include <vector>

// A label value as the format writes it: backslash, double quote and line feed escaped.
QByteArray EscapeLabelValue(const QString& value);

// A label's value as a writer gives it: a literal (Latin-1) or a text.
struct LabelValue {
    LabelValue(const char* literal) : latin1(literal) {}
    LabelValue(const QString& value) : text(&value) {}
    const char* latin1 = nullptr;
    const QString* text = nullptr;
};

class Exposition;

// What a family's writer gives: the samples of one subject, each with the values of the
// family's own labels in their declared order.
class Samples {
public:
    Samples(Exposition& out, const QByteArray& head, const std::vector<const char*>& labels)
        : m_out(out), m_head(head), m_labels(labels) {}
    void operator()(double value) { operator()({}, value); }
    void operator()(std::initializer_list<LabelValue> values, double value);

private:
    Exposition& m_out;
    const QByteArray& m_head; // the subject's own labels, written ("tracker=\"t1\",group=\"\"")
    const std::vector<const char*>& m_labels;
};

template <typename Subject> struct MetricFamily {
    const char* name;
    const char* type; // "gauge", "counter"
    const char* help;
    std::vector<const char*> labels; // its own, after the subject's
    void (*write)(const Subject& subject, Samples& samples);
};

class Exposition {
public:
    explicit Exposition(qsizetype expectedBytes) { m_out.reserve(expectedBytes); }

    // Writes the family's HELP and TYPE, then its samples for each subject (with its labels).
    template <typename Subject, typename Each>
    void write(const MetricFamily<Subject>& family, Each eachSubject) {
        header(family.name, family.type, family.help);
        eachSubject([&](const Subject& subject, const QByteArray& head) {
            Samples samples(*this, head, family.labels);
            family.write(subject, samples);
        });
    }
    QByteArray take() { return std::move(m_out); }

private:
    friend class Samples;
    void header(const char* name, const char* type, const char* help);
    void sample(const QByteArray& head, const std::vector<const char*>& labels,
                std::initializer_list<LabelValue> values, double value);
    void appendEscaped(const LabelValue& v);
    void appendValue(double v);

    QByteArray m_out;
    const char* m_name = "";
};

inline void Samples::operator()(std::initializer_list<LabelValue> values, double value) {
    m_out.sample(m_head, m_labels, values, value);
}
