/*
 * Turns result codes into message text in one of three languages, fills placeholders in text
 * patterns, fixes the number format of the process and runs the event loop on demand. A code
 * passes through a range check and picks its row of the constant table by position, then the
 * language picks the column; the message with an argument sends that text on through the
 * placeholder filler. The table has no key, so its rows must stand in exactly the order of the
 * enumeration: a row added, removed or moved without the same change there shifts the messages of
 * the codes after it. The text functions only read the table and keep no state between calls,
 * while the number format is a setting of the whole process.
 */
#include "toolbox/MySystem.h"

#include <QCoreApplication>
#include <QLocale>
#include <clocale>

using namespace Qt::StringLiterals;

namespace {

// By result code.
// clang-format off
const std::array<TLanguageText, ResultCodeCount> ResultTexts = {{
    {u"<* ResultOK *>"_s, u"<* ResultOK *>"_s, u"<* ResultOK *>"_s}, // ResultOK
    {u"<* ResultNotOK *>"_s, u"<* ResultNotOK *>"_s, u"<* ResultNotOK *>"_s}, // ResultNotOK
    {u"Undefined error."_s,
     u"Undefinierter Fehler."_s,
     u"~Undefined error."_s}, // ResultUndefinedError
    {u"\"%s\": Can't create file name."_s,
     u"\"%s\": Dateiname kann nicht erzeugt werden."_s,
     u"\"%s\": No se puede crear un archivo."_s}, // ResultCantCreateFileName
    {u"\"%s\": File already exists."_s,
     u"\"%s\": Datei existiert bereits."_s,
     u"\"%s\": Ya existe el archivo."_s}, // ResultFileExists
    {u"\"%s\": File not found."_s,
     u"\"%s\": Datei nicht gefunden."_s,
     u"\"%s\": No se encuentra el archivo."_s}, // ResultFileNotFound
    {u"\"%s\": Can't open file for read."_s,
     u"\"%s\": Datei kann nicht zum Lesen geöffnet werden."_s,
     u"\"%s\": ~Can't open file for read."_s}, // ResultCantOpenReadFile
    {u"\"%s\": Can't open file for append."_s,
     u"\"%s\": Datei kann nicht zum Anhängen geöffnet werden."_s,
     u"\"%s\": ~Can't open file for append."_s}, // ResultCantOpenAppendFile
    {u"\"%s\": Can't read file."_s,
     u"\"%s\": Datei kann nicht gelesen werden."_s,
     u"\"%s\": No se puede leer el archivo."_s}, // ResultCantReadFile
    {u"\"%s\": Can't create file."_s,
     u"\"%s\": Datei kann nicht erzeugt werden."_s,
     u"\"%s\": No se puede crear un archivo."_s}, // ResultCantCreateFile
    {u"\"%s\": Can't write file."_s,
     u"\"%s\": Datei kann nicht geschrieben werden."_s,
     u"\"%s\": No se puede escribir el archivo."_s}, // ResultCantWriteFile
    {u"\"%s\": Not saved - disk or file is write protected."_s,
     u"\"%s\": Nicht gespeichert - Datenträger oder Datei ist schreibgeschützt."_s,
     u"\"%s\": No se guardó. La unidad o disco están protegidos contra escritura."_s}, // ResultWriteProtected
    {u"\"%s\": Not saved - disk is full."_s,
     u"\"%s\": Nicht gespeichert - Datenträger ist voll."_s,
     u"\"%s\": No se guardó - La unidad está llena."_s}, // ResultDiskFull
    {u"\"%s\": Can't close file."_s,
     u"\"%s\": Datei kann nicht geschlossen werden."_s,
     u"\"%s\": No se puede cerrar el archivo."_s}, // ResultCantCloseFile
    {u"\"%s\": Can't rename file."_s,
     u"\"%s\": Datei kann nicht umbenannt werden."_s,
     u"\"%s\": No se puede renombrar el archivo."_s}, // ResultCantRenameFile
    {u"\"%s\": Can't copy file."_s,
     u"\"%s\": Datei kann nicht kopiert werden."_s,
     u"\"%s\": No se puede copiar el archivo."_s}, // ResultCantCopyFile
    {u"\"%s\": Can't delete file."_s,
     u"\"%s\": Datei kann nicht gelöscht werden."_s,
     u"\"%s\": No se puede borr el archivo."_s}, // ResultCantDeleteFile
    {u"Error in temporary file."_s,
     u"Fehler im temporären File."_s,
     u"~Error in temporary file."_s}, // ResultErrorInTemporaryFile
    {u"<* ResultEndOfFileFound *>"_s, u"<* ResultEndOfFileFound *>"_s, u"<* ResultEndOfFileFound *>"_s}, // ResultEndOfFileFound
    {u"\"%s\": Action could not be completed."_s,
     u"\"%s\": Die Aktion konnte nicht beendet werden."_s,
     u"\"%s\": ~Action could not be completed."_s}, // ResultFileActionNotCompleted
    {u"\"%s\": Not a data file."_s,
     u"\"%s\": Kein Datenfile."_s,
     u"\"%s\": No es un archivo de datos."_s}, // ResultFileNotData
    {u"\"%s\": Not a data file for this purpose."_s,
     u"\"%s\": Kein Datenfile für diesen Anwendungszweck."_s,
     u"\"%s\": No es un archivo de datos apropiado."_s}, // ResultFileNotDataPurpose
    {u"\"%s\": Not a mask file."_s,
     u"\"%s\": Kein Maskenfile."_s,
     u"\"%s\": No es un archivo de máscara."_s}, // ResultFileNotMask
    {u"\"%s\": Not a mask file for this purpose."_s,
     u"\"%s\": Kein Maskenfile für diesen Anwendungszweck."_s,
     u"\"%s\": No es un archivo de máscara apropiado."_s}, // ResultFileNotMaskPurpose
    {u"\"%s\": Not a command file."_s,
     u"\"%s\": Kein Kommandofile."_s,
     u"\"%s\": No es un archivo de comandos."_s}, // ResultFileNotCommand
    {u"\"%s\": Not a command file for this purpose."_s,
     u"\"%s\": Kein Kommandofile für diesen Anwendungszweck."_s,
     u"\"%s\": No es un archivo de comandos apropiado."_s}, // ResultFileNotCommandPurpose
    {u"\"%s\": Not a preset file."_s,
     u"\"%s\": Kein Voreinstellungsfile."_s,
     u"\"%s\": No es un archivo predefinido."_s}, // ResultFileNotPreset
    {u"\"%s\": Not a preset file for this purpose."_s,
     u"\"%s\": Kein Voreinstellungsfile für diesen Anwendungszweck."_s,
     u"\"%s\": No es un archivo predefinido apropiado."_s}, // ResultFileNotPresetPurpose
    {u"\"%s\": Not a initialization file."_s,
     u"\"%s\": Kein Initialisierungsfile."_s,
     u"\"%s\": ~Not a initialization file."_s}, // ResultFileNotInitialization
    {u"\"%s\": File content does not match current detector size."_s,
     u"\"%s\": Dateiinhalt passt nicht zur aktuellen Detektorgröße."_s,
     u"\"%s\": El archivo no corresponde con el tamaño del detector."_s}, // ResultFileWrongDetectorSize
    {u"\"%s\": Error in file content."_s,
     u"\"%s\": Fehler im Dateiinhalt."_s,
     u"\"%s\": ~Error in file content."_s}, // ResultFileErrorInContent
    {u"<* ResultNoSubBlocks *>"_s, u"<* ResultNoSubBlocks *>"_s, u"<* ResultNoSubBlocks *>"_s}, // ResultNoSubBlocks
    {u"<* ResultNoNextSubBlock *>"_s, u"<* ResultNoNextSubBlock *>"_s, u"<* ResultNoNextSubBlock *>"_s}, // ResultNoNextSubBlock
    {u"<* ResultErrorInSubBlock *>"_s, u"<* ResultErrorInSubBlock *>"_s, u"<* ResultErrorInSubBlock *>"_s}, // ResultErrorInSubBlock
    {u"The page cannot be printed due to a printer problem."_s,
     u"Die Seite kann wegen eines Druckerproblems nicht gedruckt werden."_s,
     u"La página no se imprimió debido a un error en la impresora."_s}, // ResultCantPrint
    {u"No COM port found on this computer."_s,
     u"Keine COM Schnittstelle auf diesem Computer gefunden."_s,
     u"~No COM port found on this computer."_s}, // ResultNoSerialPort
    {u"\"%s\": Can't open port."_s,
     u"\"%s\": Schnittstelle kann nicht geöffnet werden."_s,
     u"\"%s\": ~Can't open port."_s}, // ResultCantOpenPort
    {u"\"%s\": No reply from device."_s,
     u"\"%s\": Keine Antwort vom Gerät."_s,
     u"\"%s\": ~No reply from device."_s}, // ResultNoReply
    {u"Error in CRC16 checksum."_s,
     u"Fehler in der CRC16 Checksumme."_s,
     u"~Error in CRC16 checksum."_s}, // ResultCheckSumError
    {u"Error in request: Invalid function."_s,
     u"Fehler in der Anfrage: Ungültige Funktion."_s,
     u"~Error in request: Invalid function."_s}, // ResultInvalidFunction
    {u"Error in request: Invalid data address."_s,
     u"Fehler in der Anfrage: Ungültige Datenadresse."_s,
     u"~Error in request: Invalid data address."_s}, // ResultInvalidDataAddress
    {u"Error in request: Invalid data value."_s,
     u"Fehler in der Anfrage: Ungültiger Datenwert."_s,
     u"~Error in request: Invalid data value."_s}, // ResultInvalidDataValue
    {u"Device failure."_s,
     u"Gerätefehler."_s,
     u"~Device failure."_s}, // ResultDeviceFailure
    {u"Device has not been initialized after power supply break."_s,
     u"Gerät wurde nach Unterbrechung der Stromversorgung nicht initialisiert."_s,
     u"~Device has not been initialized after power supply break."_s}, // ResultDeviceNotInitialized
    {u"<* ResultNotAllowed *>"_s, u"<* ResultNotAllowed *>"_s, u"<* ResultNotAllowed *>"_s}, // ResultNotAllowed
    {u"\"%s\": Directory not found."_s,
     u"\"%s\": Verzeichnis nicht gefunden."_s,
     u"\"%s\": No se encuentra el directorio."_s}, // ResultDirectoryNotFound
    {u"<* ResultWrongFileType *>"_s, u"<* ResultWrongFileType *>"_s, u"<* ResultWrongFileType *>"_s}, // ResultWrongFileType
    {u"<* ResultWrongFileSize *>"_s, u"<* ResultWrongFileSize *>"_s, u"<* ResultWrongFileSize *>"_s}, // ResultWrongFileSize
    {u"\"%s\": No valid time information found."_s,
     u"\"%s\": Keine gültige Zeitinformation gefunden."_s,
     u"~\"%s\": No valid time information found."_s}, // ResultNoTimeInformation
    {u"\"%s\" is not a valid selection."_s,
     u"\"%s\" ist keine gültige Auswahl."_s,
     u"\"%s\" no es una selección válida."_s}, // ResultNotSelection
    {u"\"%s\" is not a valid floating point number."_s,
     u"\"%s\" ist keine gültige Gleitkommazahl."_s,
     u"\"%s\" no es un número real válido."_s}, // ResultNotFloatNumber
    {u"\"%s\" is not a valid integer number."_s,
     u"\"%s\" ist keine gültige Integerzahl."_s,
     u"\"%s\" no es un número entero válido."_s}, // ResultNotIntegerNumber
    {u"The minimum must be smaller than the maximum."_s,
     u"Das Minimum muss kleiner als das Maximum sein."_s,
     u"El mínimo debe ser menor que el máximo."_s}, // ResultNotMinLessThanMax
    {u"\"%s\"-axis: The minimum must be smaller than the maximum."_s,
     u"\"%s\"-Achse: Das Minimum muss kleiner als das Maximum sein."_s,
     u"\"%s\"-eje: El mínimo debe ser menor que el máximo."_s}, // ResultNotMinLessThanMaxAxis
    {u"\"%s\" is not allowed on a logarithmic axis."_s,
     u"\"%s\" ist auf einer logarithmischen Achse nicht erlaubt."_s,
     u"\"%s\" no está permitido en un eje logarítmico."_s}, // ResultNotAllowedOnLogAxis
    {u"\"%s\" is outside the allowed range."_s,
     u"\"%s\" ist außerhalb des erlaubten Bereiches."_s,
     u"\"%s\" está fuera del rango válido."_s}, // ResultOutOfRange
    {u"<* ResultConfirmed *>"_s, u"<* ResultConfirmed *>"_s, u"<* ResultConfirmed *>"_s}, // ResultConfirmed
    {u"<* ResultIncremented *>"_s, u"<* ResultIncremented *>"_s, u"<* ResultIncremented *>"_s}, // ResultIncremented
    {u"<* ResultShortened *>"_s, u"<* ResultShortened *>"_s, u"<* ResultShortened *>"_s}, // ResultShortened
    {u"<* ResultNoMore *>"_s, u"<* ResultNoMore *>"_s, u"<* ResultNoMore *>"_s}, // ResultNoMore
    {u"<* ResultErrorInBlock *>"_s, u"<* ResultErrorInBlock *>"_s, u"<* ResultErrorInBlock *>"_s}, // ResultErrorInBlock
    {u"<* ResultMinimum *>"_s, u"<* ResultMinimum *>"_s, u"<* ResultMinimum *>"_s}, // ResultMinimum
    {u"<* ResultMaximum *>"_s, u"<* ResultMaximum *>"_s, u"<* ResultMaximum *>"_s}, // ResultMaximum
    {u"<* ResultNotFound *>"_s, u"<* ResultNotFound *>"_s, u"<* ResultNotFound *>"_s}, // ResultNotFound
    {u"<* ResultNotCommon *>"_s, u"<* ResultNotCommon *>"_s, u"<* ResultNotCommon *>"_s}, // ResultNotCommon
    {u"<* ResultMismatch *>"_s, u"<* ResultMismatch *>"_s, u"<* ResultMismatch *>"_s}, // ResultMismatch
}};
// clang-format on

} // namespace

// Looks the text up directly by the numeric value of the code. A value without a row is answered
// by a second call with ResultUndefinedError, which is 2 and so within the table; the recursion
// therefore ends after one step.
QString ResultCodeToText(TResultCode code, TLanguage language) {
    // TResultCode is stored in an unsigned byte, so the index runs from 0 to 255 and cannot be
    // negative. One upper bound is enough to check it.
    const auto index = static_cast<std::size_t>(code);
    // The table has 66 rows, 0 to 65. A value such as 200, cast from a raw byte, would read past
    // its end without this check; in English it gives "Undefined error." instead.
    if (index >= ResultTexts.size())
        return ResultCodeToText(ResultUndefinedError, language);
    // Only the code is checked here, as LanguageTextOf handles a language out of range. The result
    // is a QString of its own, so a caller can change it without touching the table.
    return LanguageTextOf(ResultTexts[index], language);
}

// For example, ResultFileNotFound in English with the argument a.dat gives "a.dat": File not
// found. with the quotation marks coming from the table text. Messages without a placeholder, such
// as the one of ResultCheckSumError, drop the argument silently, and so does the text used for an
// unknown code.
QString ResultCodeMessage(TResultCode code, TLanguage language, const QString& argument) {
    // The braces make a list of one element. An empty argument still counts as one, so it replaces
    // "%s" with nothing rather than leaving the placeholder visible.
    return FormatText(ResultCodeToText(code, language), {argument});
}

// Works in one pass from left to right and writes into a separate string. Inserted arguments are
// not scanned again, so a file name that contains "%s" or "%%" comes out as it is. Both
// placeholders take ready text: "%d" converts no number, and the caller must have done so.
// Arguments beyond the last placeholder are ignored.
QString FormatText(const QString& pattern, const QStringList& arguments) {
    QString result;
    // The 32 extra characters are only a guess at the length of the arguments, to save
    // reallocations; longer ones let the string grow.
    result.reserve(pattern.size() + 32);
    // Index of the next unused argument, shared by "%s" and "%d". With the pattern "%s: %d" and
    // the arguments a and 5 the result is "a: 5"; with a alone it is "a: %d".
    qsizetype next = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        // A "%" at the very end has no partner and is copied like an ordinary character, so "100%"
        // stays "100%". This test also keeps the read of the following character inside the
        // pattern.
        if (c != u'%' || i + 1 >= pattern.size()) {
            result += c;
            continue;
        }
        const QChar spec = pattern[i + 1];
        // Must consume both characters: "%%s" then gives a literal "%s", because the second "%" is
        // not taken as the start of a placeholder. No argument is used up.
        if (spec == u'%') {
            result += u'%';
            ++i;
        } else if ((spec == u's' || spec == u'd') && next < arguments.size()) {
            // The bound was tested in the condition of this branch, so the index is valid here. It
            // moves on only when an argument is really inserted.
            result += arguments[next++];
            // Steps over the letter of the placeholder; otherwise "%s" with the argument a would
            // give "as".
            ++i;
        } else {
            // Copies the "%" alone and leaves the next character to the next round, which is
            // enough because that character cannot be another "%". The comparison is
            // case-sensitive, so the "%D" of "%Default" ends up here, as does a sequence with a
            // width such as "%5d".
            result += c;
        }
    }
    return result;
}

// Both calls are needed, since Qt and the C library keep separate locale settings and changing one
// leaves the other as it was.
void InitializeNumberFormat() {
    // Takes effect for QLocale objects default-constructed from now on; those that already exist
    // keep their locale.
    QLocale::setDefault(QLocale::c());
    // Under a locale with a decimal comma, strtod would stop at the point and read "1.5" as 1, and
    // printf would write "1,5". Only the numeric category changes; dates, sorting and the rest
    // keep their setting.
    std::setlocale(LC_NUMERIC, "C");
}

// Event handlers run inside this call, so a caller in the middle of a long task must expect its
// windows and data to have changed on return, and may even be entered again by a click.
void ProcessWindowMessages() {
    // Called without flags, so user input is handled along with repaints and timers. With nothing
    // pending it returns at once instead of waiting.
    QCoreApplication::processEvents();
}
