#include "toolbox/MySystem.h"

#include <QLocale>

#include <clocale>

namespace {

struct TResultText {
    const char16_t* English;
    const char16_t* German;
    const char16_t* Spanish;
};

// clang-format off
const std::array<TResultText, ResultCodeCount> ResultTexts = {{
    {u"<* ResultOK *>", u"<* ResultOK *>", u"<* ResultOK *>"}, // ResultOK
    {u"<* ResultNotOK *>", u"<* ResultNotOK *>", u"<* ResultNotOK *>"}, // ResultNotOK
    {u"Undefined error.",
     u"Undefinierter Fehler.",
     u"~Undefined error."}, // ResultUndefinedError
    {u"\"%s\": Can't create file name.",
     u"\"%s\": Dateiname kann nicht erzeugt werden.",
     u"\"%s\": No se puede crear un archivo."}, // ResultCantCreateFileName
    {u"\"%s\": File already exists.",
     u"\"%s\": Datei existiert bereits.",
     u"\"%s\": Ya existe el archivo."}, // ResultFileExists
    {u"\"%s\": File not found.",
     u"\"%s\": Datei nicht gefunden.",
     u"\"%s\": No se encuentra el archivo."}, // ResultFileNotFound
    {u"\"%s\": Can't open file for read.",
     u"\"%s\": Datei kann nicht zum Lesen geöffnet werden.",
     u"\"%s\": ~Can't open file for read."}, // ResultCantOpenReadFile
    {u"\"%s\": Can't open file for append.",
     u"\"%s\": Datei kann nicht zum Anhängen geöffnet werden.",
     u"\"%s\": ~Can't open file for append."}, // ResultCantOpenAppendFile
    {u"\"%s\": Can't read file.",
     u"\"%s\": Datei kann nicht gelesen werden.",
     u"\"%s\": No se puede leer el archivo."}, // ResultCantReadFile
    {u"\"%s\": Can't create file.",
     u"\"%s\": Datei kann nicht erzeugt werden.",
     u"\"%s\": No se puede crear un archivo."}, // ResultCantCreateFile
    {u"\"%s\": Can't write file.",
     u"\"%s\": Datei kann nicht geschrieben werden.",
     u"\"%s\": No se puede escribir el archivo."}, // ResultCantWriteFile
    {u"\"%s\": Not saved - disk or file is write protected.",
     u"\"%s\": Nicht gespeichert - Datenträger oder Datei ist schreibgeschützt.",
     u"\"%s\": No se guardó. La unidad o disco están protegidos contra escritura."}, // ResultWriteProtected
    {u"\"%s\": Not saved - disk is full.",
     u"\"%s\": Nicht gespeichert - Datenträger ist voll.",
     u"\"%s\": No se guardó - La unidad está llena."}, // ResultDiskFull
    {u"\"%s\": Can't close file.",
     u"\"%s\": Datei kann nicht geschlossen werden.",
     u"\"%s\": No se puede cerrar el archivo."}, // ResultCantCloseFile
    {u"\"%s\": Can't rename file.",
     u"\"%s\": Datei kann nicht umbenannt werden.",
     u"\"%s\": No se puede renombrar el archivo."}, // ResultCantRenameFile
    {u"\"%s\": Can't copy file.",
     u"\"%s\": Datei kann nicht kopiert werden.",
     u"\"%s\": No se puede copiar el archivo."}, // ResultCantCopyFile
    {u"\"%s\": Can't delete file.",
     u"\"%s\": Datei kann nicht gelöscht werden.",
     u"\"%s\": No se puede borr el archivo."}, // ResultCantDeleteFile
    {u"Error in temporary file.",
     u"Fehler im temporären File.",
     u"~Error in temporary file."}, // ResultErrorInTemporaryFile
    {u"<* ResultEndOfFileFound *>", u"<* ResultEndOfFileFound *>", u"<* ResultEndOfFileFound *>"}, // ResultEndOfFileFound
    {u"\"%s\": Action could not be completed.",
     u"\"%s\": Die Aktion konnte nicht beendet werden.",
     u"\"%s\": ~Action could not be completed."}, // ResultFileActionNotCompleted
    {u"\"%s\": Not a data file.",
     u"\"%s\": Kein Datenfile.",
     u"\"%s\": No es un archivo de datos."}, // ResultFileNotData
    {u"\"%s\": Not a data file for this purpose.",
     u"\"%s\": Kein Datenfile für diesen Anwendungszweck.",
     u"\"%s\": No es un archivo de datos apropiado."}, // ResultFileNotDataPurpose
    {u"\"%s\": Not a mask file.",
     u"\"%s\": Kein Maskenfile.",
     u"\"%s\": No es un archivo de máscara."}, // ResultFileNotMask
    {u"\"%s\": Not a mask file for this purpose.",
     u"\"%s\": Kein Maskenfile für diesen Anwendungszweck.",
     u"\"%s\": No es un archivo de máscara apropiado."}, // ResultFileNotMaskPurpose
    {u"\"%s\": Not a command file.",
     u"\"%s\": Kein Kommandofile.",
     u"\"%s\": No es un archivo de comandos."}, // ResultFileNotCommand
    {u"\"%s\": Not a command file for this purpose.",
     u"\"%s\": Kein Kommandofile für diesen Anwendungszweck.",
     u"\"%s\": No es un archivo de comandos apropiado."}, // ResultFileNotCommandPurpose
    {u"\"%s\": Not a preset file.",
     u"\"%s\": Kein Voreinstellungsfile.",
     u"\"%s\": No es un archivo predefinido."}, // ResultFileNotPreset
    {u"\"%s\": Not a preset file for this purpose.",
     u"\"%s\": Kein Voreinstellungsfile für diesen Anwendungszweck.",
     u"\"%s\": No es un archivo predefinido apropiado."}, // ResultFileNotPresetPurpose
    {u"\"%s\": Not a initialization file.",
     u"\"%s\": Kein Initialisierungsfile.",
     u"\"%s\": ~Not a initialization file."}, // ResultFileNotInitialization
    {u"\"%s\": File content does not match current detector size.",
     u"\"%s\": Dateiinhalt passt nicht zur aktuellen Detektorgröße.",
     u"\"%s\": El archivo no corresponde con el tamaño del detector."}, // ResultFileWrongDetectorSize
    {u"\"%s\": Error in file content.",
     u"\"%s\": Fehler im Dateiinhalt.",
     u"\"%s\": ~Error in file content."}, // ResultFileErrorInContent
    {u"<* ResultNoSubBlocks *>", u"<* ResultNoSubBlocks *>", u"<* ResultNoSubBlocks *>"}, // ResultNoSubBlocks
    {u"<* ResultNoNextSubBlock *>", u"<* ResultNoNextSubBlock *>", u"<* ResultNoNextSubBlock *>"}, // ResultNoNextSubBlock
    {u"<* ResultErrorInSubBlock *>", u"<* ResultErrorInSubBlock *>", u"<* ResultErrorInSubBlock *>"}, // ResultErrorInSubBlock
    {u"The page cannot be printed due to a printer problem.",
     u"Die Seite kann wegen eines Druckerproblems nicht gedruckt werden.",
     u"La página no se imprimió debido a un error en la impresora."}, // ResultCantPrint
    {u"No COM port found on this computer.",
     u"Keine COM Schnittstelle auf diesem Computer gefunden.",
     u"~No COM port found on this computer."}, // ResultNoSerialPort
    {u"\"%s\": Can't open port.",
     u"\"%s\": Schnittstelle kann nicht geöffnet werden.",
     u"\"%s\": ~Can't open port."}, // ResultCantOpenPort
    {u"\"%s\": No reply from device.",
     u"\"%s\": Keine Antwort vom Gerät.",
     u"\"%s\": ~No reply from device."}, // ResultNoReply
    {u"Error in CRC16 checksum.",
     u"Fehler in der CRC16 Checksumme.",
     u"~Error in CRC16 checksum."}, // ResultCheckSumError
    {u"Error in request: Invalid function.",
     u"Fehler in der Anfrage: Ungültige Funktion.",
     u"~Error in request: Invalid function."}, // ResultInvalidFunction
    {u"Error in request: Invalid data address.",
     u"Fehler in der Anfrage: Ungültige Datenadresse.",
     u"~Error in request: Invalid data address."}, // ResultInvalidDataAddress
    {u"Error in request: Invalid data value.",
     u"Fehler in der Anfrage: Ungültiger Datenwert.",
     u"~Error in request: Invalid data value."}, // ResultInvalidDataValue
    {u"Device failure.",
     u"Gerätefehler.",
     u"~Device failure."}, // ResultDeviceFailure
    {u"Device has not been initialized after power supply break.",
     u"Gerät wurde nach Unterbrechung der Stromversorgung nicht initialisiert.",
     u"~Device has not been initialized after power supply break."}, // ResultDeviceNotInitialized
    {u"<* ResultNotAllowed *>", u"<* ResultNotAllowed *>", u"<* ResultNotAllowed *>"}, // ResultNotAllowed
    {u"\"%s\": Directory not found.",
     u"\"%s\": Verzeichnis nicht gefunden.",
     u"\"%s\": No se encuentra el directorio."}, // ResultDirectoryNotFound
    {u"<* ResultWrongFileType *>", u"<* ResultWrongFileType *>", u"<* ResultWrongFileType *>"}, // ResultWrongFileType
    {u"<* ResultWrongFileSize *>", u"<* ResultWrongFileSize *>", u"<* ResultWrongFileSize *>"}, // ResultWrongFileSize
    {u"\"%s\": No valid time information found.",
     u"\"%s\": Keine gültige Zeitinformation gefunden.",
     u"~\"%s\": No valid time information found."}, // ResultNoTimeInformation
    {u"\"%s\" is not a valid selection.",
     u"\"%s\" ist keine gültige Auswahl.",
     u"\"%s\" no es una selección válida."}, // ResultNotSelection
    {u"\"%s\" is not a valid floating point number.",
     u"\"%s\" ist keine gültige Gleitkommazahl.",
     u"\"%s\" no es un número real válido."}, // ResultNotFloatNumber
    {u"\"%s\" is not a valid integer number.",
     u"\"%s\" ist keine gültige Integerzahl.",
     u"\"%s\" no es un número entero válido."}, // ResultNotIntegerNumber
    {u"The minimum must be smaller than the maximum.",
     u"Das Minimum muss kleiner als das Maximum sein.",
     u"El mínimo debe ser menor que el máximo."}, // ResultNotMinLessThanMax
    {u"\"%s\"-axis: The minimum must be smaller than the maximum.",
     u"\"%s\"-Achse: Das Minimum muss kleiner als das Maximum sein.",
     u"\"%s\"-eje: El mínimo debe ser menor que el máximo."}, // ResultNotMinLessThanMaxAxis
    {u"\"%s\" is not allowed on a logarithmic axis.",
     u"\"%s\" ist auf einer logarithmischen Achse nicht erlaubt.",
     u"\"%s\" no está permitido en un eje logarítmico."}, // ResultNotAllowedOnLogAxis
    {u"\"%s\" is outside the allowed range.",
     u"\"%s\" ist außerhalb des erlaubten Bereiches.",
     u"\"%s\" está fuera del rango válido."}, // ResultOutOfRange
    {u"<* ResultConfirmed *>", u"<* ResultConfirmed *>", u"<* ResultConfirmed *>"}, // ResultConfirmed
    {u"<* ResultIncremented *>", u"<* ResultIncremented *>", u"<* ResultIncremented *>"}, // ResultIncremented
    {u"<* ResultShortened *>", u"<* ResultShortened *>", u"<* ResultShortened *>"}, // ResultShortened
    {u"<* ResultNoMore *>", u"<* ResultNoMore *>", u"<* ResultNoMore *>"}, // ResultNoMore
    {u"<* ResultErrorInBlock *>", u"<* ResultErrorInBlock *>", u"<* ResultErrorInBlock *>"}, // ResultErrorInBlock
    {u"<* ResultMinimum *>", u"<* ResultMinimum *>", u"<* ResultMinimum *>"}, // ResultMinimum
    {u"<* ResultMaximum *>", u"<* ResultMaximum *>", u"<* ResultMaximum *>"}, // ResultMaximum
    {u"<* ResultNotFound *>", u"<* ResultNotFound *>", u"<* ResultNotFound *>"}, // ResultNotFound
    {u"<* ResultNotCommon *>", u"<* ResultNotCommon *>", u"<* ResultNotCommon *>"}, // ResultNotCommon
    {u"<* ResultMismatch *>", u"<* ResultMismatch *>", u"<* ResultMismatch *>"}, // ResultMismatch
}};
// clang-format on

} // namespace

QString ResultCodeToText(TResultCode code, TLanguage language) {
    const auto index = static_cast<std::size_t>(code);
    if (index >= ResultTexts.size())
        return ResultCodeToText(ResultUndefinedError, language);
    const TResultText& text = ResultTexts[index];
    switch (language) {
    case German:
        return QString::fromUtf16(text.German);
    case Spanish:
        return QString::fromUtf16(text.Spanish);
    case English:
        break;
    }
    return QString::fromUtf16(text.English);
}

QString ResultCodeMessage(TResultCode code, TLanguage language, const QString& argument) {
    return FormatText(ResultCodeToText(code, language), {argument});
}

QString FormatText(const QString& pattern, const QStringList& arguments) {
    QString result;
    result.reserve(pattern.size() + 32);
    qsizetype next = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c != u'%' || i + 1 >= pattern.size()) {
            result += c;
            continue;
        }
        const QChar spec = pattern[i + 1];
        if (spec == u'%') {
            result += u'%';
            ++i;
        } else if ((spec == u's' || spec == u'd') && next < arguments.size()) {
            result += arguments[next++];
            ++i;
        } else {
            result += c;
        }
    }
    return result;
}

void InitializeNumberFormat() {
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_NUMERIC, "C");
}
