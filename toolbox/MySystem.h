#pragma once

// Result codes, languages and the trilingual message table shared by every unit, the number
// format of the process, the output enumerations and the event pump. The files and the file
// system are reached through MyFiles.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

// The user-interface language. Values are stored in settings, so the order is fixed.
enum TLanguage : std::uint8_t { English, German, Spanish };

inline constexpr int LanguageCount = 3;

// One text in the three languages, indexed by TLanguage. A unit keeps its texts as the fields
// of one struct, each filled by name (".Caption = {English, German, Spanish}"), so a text
// cannot land in another's place unseen.
using TLanguageText = std::array<QString, LanguageCount>;

// A language outside the three reads the English text.
inline const QString& LanguageTextOf(const TLanguageText& text, TLanguage language) {
    const auto index = static_cast<std::size_t>(language);
    return text[index < text.size() ? index : std::size_t(English)];
}

// The start of every window caption and message title of the program; a message window adds the
// word of its picture, a window its name.
inline const QString TitlePrefix = QStringLiteral(" Tolvane - ");

// Outcome of every routine that can fail. The numbers matter: stored nowhere, but other
// units rely on ranges (the block-file check results are the contiguous codes 20 to 30).
enum [[nodiscard]] TResultCode : std::uint8_t{
    ResultOK,                     // 0
    ResultNotOK,                  // 1
    ResultUndefinedError,         // 2
    ResultCantCreateFileName,     // 3
    ResultFileExists,             // 4
    ResultFileNotFound,           // 5
    ResultCantOpenReadFile,       // 6
    ResultCantOpenAppendFile,     // 7
    ResultCantReadFile,           // 8
    ResultCantCreateFile,         // 9
    ResultCantWriteFile,          // 10
    ResultWriteProtected,         // 11
    ResultDiskFull,               // 12
    ResultCantCloseFile,          // 13
    ResultCantRenameFile,         // 14
    ResultCantCopyFile,           // 15
    ResultCantDeleteFile,         // 16
    ResultErrorInTemporaryFile,   // 17
    ResultEndOfFileFound,         // 18
    ResultFileActionNotCompleted, // 19
    ResultFileNotData,            // 20
    ResultFileNotDataPurpose,     // 21
    ResultFileNotMask,            // 22
    ResultFileNotMaskPurpose,     // 23
    ResultFileNotCommand,         // 24
    ResultFileNotCommandPurpose,  // 25
    ResultFileNotPreset,          // 26
    ResultFileNotPresetPurpose,   // 27
    ResultFileNotInitialization,  // 28
    ResultFileWrongDetectorSize,  // 29
    ResultFileErrorInContent,     // 30
    ResultNoSubBlocks,            // 31
    ResultNoNextSubBlock,         // 32
    ResultErrorInSubBlock,        // 33
    ResultCantPrint,              // 34
    ResultNoSerialPort,           // 35
    ResultCantOpenPort,           // 36
    ResultNoReply,                // 37
    ResultCheckSumError,          // 38
    ResultInvalidFunction,        // 39
    ResultInvalidDataAddress,     // 40
    ResultInvalidDataValue,       // 41
    ResultDeviceFailure,          // 42
    ResultDeviceNotInitialized,   // 43
    ResultNotAllowed,             // 44
    ResultDirectoryNotFound,      // 45
    ResultWrongFileType,          // 46
    ResultWrongFileSize,          // 47
    ResultNoTimeInformation,      // 48
    ResultNotSelection,           // 49
    ResultNotFloatNumber,         // 50
    ResultNotIntegerNumber,       // 51
    ResultNotMinLessThanMax,      // 52
    ResultNotMinLessThanMaxAxis,  // 53
    ResultNotAllowedOnLogAxis,    // 54
    ResultOutOfRange,             // 55
    ResultConfirmed,              // 56
    ResultIncremented,            // 57
    ResultShortened,              // 58
    ResultNoMore,                 // 59
    ResultErrorInBlock,           // 60
    ResultMinimum,                // 61
    ResultMaximum,                // 62
    ResultNotFound,               // 63
    ResultNotCommon,              // 64
    ResultMismatch,               // 65
};

inline constexpr int ResultCodeCount = static_cast<int>(ResultMismatch) + 1;

// The message of a result code in a language, "%s" left in place for the caller's argument.
// Codes without a user-facing meaning give "<* " + the code's name + " *>".
QString ResultCodeToText(TResultCode code, TLanguage language);

// The message of a result code with its one argument filled in.
QString ResultCodeMessage(TResultCode code, TLanguage language, const QString& argument);

// Fills the "%s" and "%d" placeholders of a pattern in order with the given texts; "%%" gives
// "%". Any other "%" sequence (such as the block name "%Default") is copied unchanged, and a
// placeholder without an argument is left as it stands.
QString FormatText(const QString& pattern, const QStringList& arguments);

// Makes "." the decimal separator of the whole process whatever the user's locale: Qt's default
// locale and the C library's numeric locale. Call once, right after the application object
// exists (it sets the C locale from the environment when it is created).
void InitializeNumberFormat();

// Output enumerations shared by the chart and text frames and the settings record.
enum TGraphFormat : std::uint8_t { GraphFormatWMF, GraphFormatEMF };
enum TGraphOrientation : std::uint8_t {
    GraphOrientationPortrait,
    GraphOrientationSquare,
    GraphOrientationLandscape
};
enum TTextOrientation : std::uint8_t { TextOrientationPortrait, TextOrientationLandscape };
enum TOutputDestination : std::uint8_t {
    OutputDestinationPrint,
    OutputDestinationSave,
    OutputDestinationClipboard
};

// Lets the application handle all pending events once (repaints, a click on a progress
// window's abort button), then returns.
void ProcessWindowMessages();
