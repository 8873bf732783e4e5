#pragma once

// Files of other instruments written to the layouts the readers take: ILL "Z" files, DRIM text
// output, LLB PAXE/PAXY binary files and slit measurement files. Used by the tests and the
// fuzzing seeds.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>

namespace ForeignFixtures {

// The lines of a text file, each ended by CR LF.
inline QByteArray TextFileBytes(const QStringList& lines) {
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

// ---------------------------------------------------------------------------------------------
// ILL "Z" files

inline const QString ZLine0Tail =
    QStringLiteral("      1      20      40       0      64      64       1");
inline const QStringList ZFixedLines = {
    QStringLiteral("       0   0.0000E+00       0   0.0000E+00       0   0.0000E+00"),
    QStringLiteral("       0   0.0000E+00       0   0.0000E+00"),
    QStringLiteral("       0       0       0       0       0       0       0       0       0")};

// 512 lines of eight values, the value of cell k given by the function.
template <typename Value>
QStringList ZBlockLines(Value value, const QString& separator) {
    QStringList lines;
    for (int line = 0; line < 512; ++line) {
        QStringList values;
        for (int x = 0; x < 8; ++x)
            values.append(value(line * 8 + x));
        lines.append(values.join(separator));
    }
    return lines;
}

// Line 2 and line 3 of a Z01 file of run 1234: wavelength 6, collimation 8, 600 s, 14336 counts.
inline const QString Z01Numbers =
    QStringLiteral(" 0.00 0.00 0.00 0.00 0.00 6.00 8.001000.00000    14336.        0.");
inline const QString Z01Names =
    QStringLiteral("Z01234.Z0112.03.2021   10:11:12   12.03.2021   10:21:12    H2O in quartz");

// A Z01 file with the title, numbers and names lines given; cell k counts k mod 8.
inline QStringList Z01Lines(const QString& title, const QString& numbers, const QString& names) {
    QStringList lines = {QStringLiteral("  1234  1") + ZLine0Tail, title, numbers, names};
    lines += ZFixedLines;
    lines += ZBlockLines([](int k) { return QString::number(k % 8) + u'.'; }, QStringLiteral(","));
    return lines;
}

// A Zee file without errors; every cell counts 2.
inline QStringList ZeeLines() {
    QStringList lines =
        Z01Lines(QStringLiteral("Water 1mm"), Z01Numbers, QStringLiteral("H2O     12.03.2021"))
            .mid(0, 7);
    lines += QStringList(512, QStringLiteral(" 2.000e+00").repeated(8));
    return lines;
}

// ---------------------------------------------------------------------------------------------
// DRIM text output

inline const QString DrimSeparator = QString(39, u'R') + QStringLiteral("  section");

// A DRIM file made to measure.
struct TDrimFile {
    int Channels = 4;       // P[35]
    int Side = 2;           // cells per side, P[49] = Side²
    double Cells = 0;       // P[49] when not 0
    int SpareLength = 3;    // P[55]
    int Width = 10;         // P[40], ticks
    double Clock = 1000000; // P[36], Hz
    double Time = 600;      // P[2], s
    int ParameterCount = 128;
    QString SD = QStringLiteral("5000"); // P[19], mm
    std::function<int(int k, int t)> Count = [](int k, int t) { return 100 * k + t; };
    std::function<int(int t)> Monitor = [](int t) { return 2 * t; };

    QStringList Lines() const {
        QStringList lines = {QStringLiteral("DRIM output"),
                             DrimSeparator,
                             QStringLiteral("run data"),
                             DrimSeparator,
                             QStringLiteral("someone  sample title"),
                             QStringLiteral("more"),
                             DrimSeparator};
        QStringList parameters(ParameterCount, QStringLiteral("0"));
        const auto set = [&parameters](int index, const QString& value) {
            if (index < parameters.size())
                parameters[index] = value;
        };
        set(2, QString::number(Time));
        set(19, SD);
        set(35, QString::number(Channels));
        set(36, QString::number(Clock));
        set(40, QString::number(Width));
        set(46, QStringLiteral("31.5"));
        set(47, QStringLiteral("30.25"));
        set(49, QString::number(Cells != 0 ? Cells : Side * Side));
        set(55, QString::number(SpareLength));
        set(86, QStringLiteral("12000"));
        for (qsizetype i = 0; i < parameters.size(); i += 8) {
            QString line;
            for (qsizetype p = i; p < std::min<qsizetype>(i + 8, parameters.size()); ++p)
                line += parameters[p].rightJustified(10);
            lines.append(line);
        }
        lines += {DrimSeparator, QStringLiteral("4"), DrimSeparator,
                  DrimSeparator, QStringLiteral("6"), DrimSeparator};
        const auto block = [&lines](int count, const std::function<int(int)>& value) {
            QString line;
            for (int n = 0; n < count; ++n) {
                line += QString::number(value(n)).rightJustified(8);
                if (n % 8 == 7 || n == count - 1) {
                    lines.append(line);
                    line.clear();
                }
            }
        };
        block(Channels, Monitor);
        for (int spare = 0; spare < 140; ++spare)
            block(SpareLength, [](int n) { return n; });
        for (int k = 0; k < Side * Side; ++k)
            block(Channels, [&](int t) { return Count(k, t); });
        return lines;
    }
};

// ---------------------------------------------------------------------------------------------
// LLB PAXE and PAXY files

// The head's fields at their offsets, then cell (i, j) counting i · size + j, except cell
// (0, 0), which holds the largest word.
inline QByteArray LLBFile(int size, const QByteArray& positionCode = " 4900",
                          const QByteArray& comment = "%first\r\nsecond\tline") {
    QByteArray bytes(256, ' ');
    const auto put = [&bytes](int offset, const QByteArray& field) {
        bytes.replace(offset, field.size(), field);
    };
    put(6, "Water ");
    put(12, QByteArray("H2O sample\0\0", 12));
    put(24, "  3600");
    put(30, " 1234567");
    put(38, "12/03/2021");
    put(48, "10:11:12");
    put(61, " 6000");
    put(66, "60");
    put(68, QByteArray("5000\0", 5));
    put(73, "31.5");
    put(77, "30.2");
    put(96, positionCode);
    put(109, comment);
    for (int i = 0; i < size; ++i)
        for (int j = 0; j < size; ++j) {
            const int count = i == 0 && j == 0 ? 65535 : i * size + j;
            bytes.append(static_cast<char>(count >> 8));
            bytes.append(static_cast<char>(count & 0xFF));
        }
    return bytes;
}

// ---------------------------------------------------------------------------------------------
// Slit measurement files

// The line of a tube: position channel = a + b · position (mm), in the second and fourth of
// six words.
inline QString SlitLine(int tube, const QString& a, const QString& b) {
    return QString::number(tube) + QStringLiteral(", ") + a + QStringLiteral(", 0.01, ") + b +
           QStringLiteral(", 0.0001, 1");
}

inline QStringList SlitLines(int count) {
    QStringList lines;
    for (int tube = 0; tube < count; ++tube)
        lines.append(SlitLine(tube, QStringLiteral("-12.5"), QStringLiteral("0.96")));
    return lines;
}

} // namespace ForeignFixtures
