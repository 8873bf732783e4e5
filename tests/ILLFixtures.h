#pragma once

// ILL D11/D22 data files as text lines, to the layout the reader takes: marker lines of one
// letter, the header blocks with the instrument, information and date lines and the parameter
// list, then the data blocks. Used by the tests and the fuzzing seeds.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <vector>

namespace ILLFixtures {

inline QString Marker(QChar letter) {
    return QString(40, letter);
}

// Values in fields of a width, so many per line.
inline QStringList FieldLines(const std::vector<QString>& values, int width, int perLine) {
    QStringList lines;
    QString line;
    for (std::size_t i = 0; i < values.size(); ++i) {
        line += values[i].rightJustified(width);
        if ((i + 1) % static_cast<std::size_t>(perLine) == 0) {
            lines << line;
            line.clear();
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

// An integer block: the marker, the count line, then the values in 8-character fields.
inline QStringList ValueBlock(const std::vector<std::int32_t>& values) {
    std::vector<QString> texts;
    for (const std::int32_t value : values)
        texts.push_back(QString::number(value));
    return QStringList{Marker(u'I'), QString::number(values.size())} + FieldLines(texts, 8, 10);
}

// The cells of frame f: 1000 f + i.
inline std::vector<std::int32_t> Frame(int f, int count) {
    std::vector<std::int32_t> values;
    for (int i = 0; i < count; ++i)
        values.push_back(1000 * f + i);
    return values;
}

// The header blocks up to the first data marker; parameters not given are 0.
inline QStringList Header(const std::map<int, double>& parameters,
                          const QString& instrument = QStringLiteral("D22"),
                          int parameterCount = 128) {
    std::vector<QString> values;
    for (int p = 1; p <= parameterCount; ++p) {
        const auto found = parameters.find(p);
        values.push_back(QString::number(found == parameters.end() ? 0.0 : found->second));
    }
    QStringList lines = {Marker(u'R'),
                         QStringLiteral("   12345    1    0"),
                         Marker(u'A'),
                         QStringLiteral("      80       0"),
                         instrument + QStringLiteral("   01-Jan-24 10:00:00"),
                         Marker(u'I'),
                         QStringLiteral("       1"),
                         Marker(u'A'),
                         QStringLiteral("      80       1"),
                         QStringLiteral("jdoe").leftJustified(10) +
                             QStringLiteral("A  long   title  here").leftJustified(32) +
                             QStringLiteral(" 2-01-123  ABC").leftJustified(18) +
                             QStringLiteral("water in quartz"),
                         QStringLiteral("01-JAN-24 10:00:00  01-JAN-24 11:40:00  "),
                         Marker(u'F'),
                         QString::number(parameterCount) + QStringLiteral("       1"),
                         QStringLiteral("names")};
    lines += FieldLines(values, 16, 5);
    lines << Marker(u'I') << QStringLiteral("       0");
    return lines;
}

// The data marker and the two lines after it (no frame parameters of their own).
inline QStringList DataStart() {
    return {Marker(u'S'), QStringLiteral("1"), QStringLiteral("2")};
}

} // namespace ILLFixtures
