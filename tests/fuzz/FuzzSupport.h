#pragma once

// What the fuzz harnesses share: the program state the readers expect, set once, and a scratch
// directory for the readers that take a file name.

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

// Fills the detector and location tables and fixes the number format, once per process.
void InitializeFuzzing();

// The bytes as a file in the scratch directory (the work and read directory of the settings);
// returns its full path.
QString WriteFuzzFile(const QString& name, const std::uint8_t* data, std::size_t size);

inline QByteArray FuzzBytes(const std::uint8_t* data, std::size_t size) {
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data),
                                   static_cast<qsizetype>(size));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
