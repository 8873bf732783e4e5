#pragma once

// Fuzz inputs as the program's readers see them.

#include "toolbox/MySystem.h"

#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The lines of a text file as its reader gives them: split at line feeds, a carriage return in
// front of one dropped, Latin-1; empty lines left out when dropEmpty (the foreign-file reader).
inline QStringList FuzzTextLines(const std::uint8_t* data, std::size_t size, bool dropEmpty) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string_view line;
    QStringList lines;
    while (TakeTextLine(text, line))
        if (!dropEmpty || !line.empty())
            lines.append(QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size())));
    return lines;
}
