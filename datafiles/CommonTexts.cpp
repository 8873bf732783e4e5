#include "datafiles/CommonTexts.h"

#include "datafiles/BlockFile.h"
#include "datafiles/BlockFileDefs.h"
#include "datafiles/CommonDefs.h"
#include "toolbox/MySystem.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct TTextRow {
    QString TCommonTexts::*Field;
    TLanguageText Screen;
    QString Log;
};

// A text whose log line reads as the English screen line.
TTextRow same(QString TCommonTexts::*field, const TLanguageText& screen) {
    return {field, screen, screen[English]};
}

TTextRow withLog(QString TCommonTexts::*field, const TLanguageText& screen, const QString& log) {
    return {field, screen, log};
}

// A text seen only in logs, so English in every language.
TTextRow logOnly(QString TCommonTexts::*field, const QString& log) {
    return {field, {log, log, log}, log};
}

const QString& blockName(TBlock block) {
    return BlockTable[block].BlockName;
}

// The number-format text is a pattern: the piece before each block name ends in "%", so the
// name's own "%" is doubled and shows once after formatting. The closing quotation mark after
// the last name has always been missing; the text is kept as users know it.
QString numberFormatText(const QString& head, const QString& orWord) {
    return head + u" \"%"_s + blockName(CounterBlock) + u"\", \"%"_s + blockName(CountsBlock) +
           u"\" "_s + orWord + u" \"%"_s + blockName(ErrorsBlock) + u'.';
}

// The block names are read from the block table whenever the texts are built, so the texts
// name the blocks exactly as the files spell them.
std::vector<TTextRow> textRows() {
    const QString defaultBlock = u'"' + blockName(DefaultBlock) + u'"';
    const QString commandBlock = u'"' + blockName(CommandBlock) + u'"';
    const QString numberFormat =
        numberFormatText(u"\"%s\": Number format error in block"_s, u"or"_s);
    const QString commandContent =
        u"The command file contains errors in block "_s + commandBlock + u'.';
    // clang-format off
    return {
        same(&TCommonTexts::End, {u"End"_s, u"End"_s, u"End"_s}),

        withLog(&TCommonTexts::DataTypeReading,
                {u"Data type: \"%s\" - reading %d data files..."_s,
                 u"Datentyp: \"%s\" - lese %d Datenfiles..."_s,
                 u"~Data type: \"%s\" - reading %d data files..."_s},
                u"Data type: \"%s\""_s),
        same(&TCommonTexts::DataTypeNotUsed,
             {u"Data type: \"%s\" - not used."_s,
              u"Datentyp: \"%s\" - nicht benutzt."_s,
              u"~Data type: \"%s\" - not used."_s}),
        same(&TCommonTexts::StateStandard, {u""_s, u""_s, u""_s}),
        same(&TCommonTexts::StateOn, {u" [ON]"_s, u" [EIN]"_s, u" [ON]"_s}),
        same(&TCommonTexts::StateOff, {u" [OFF]"_s, u" [AUS]"_s, u" [OFF]"_s}),
        withLog(&TCommonTexts::NewExtension,
                {u" - new extension!"_s, u" - neue Extension!"_s, u" - ¡nueva extension!"_s},
                u"NEW"_s),
        withLog(&TCommonTexts::SameExtension, {u""_s, u""_s, u""_s}, u"   "_s),
        same(&TCommonTexts::ExecutionAborted,
             {u"***** Execution aborted due to severe error. *****"_s,
              u"***** Ausführung abgebrochen wegen fatalem Fehler. *****"_s,
              u"~***** Execution aborted due to severe error. *****"_s}),
        same(&TCommonTexts::DetectorDeadtime,
             {u"Detector deadtime: %s s."_s,
              u"Detektor-Totzeit: %s s."_s,
              u"~Detector deadtime: %s s."_s}),
        same(&TCommonTexts::NormalizationTo,
             {u"Normalization to: %s."_s,
              u"Normierung auf: %s."_s,
              u"~Normalization to: %s."_s}),
        same(&TCommonTexts::MaskFile,
             {u"Mask file: \"%s\"."_s,
              u"Maskenfile: \"%s\"."_s,
              u"~Mask file: \"%s\"."_s}),
        same(&TCommonTexts::NoMaskFile,
             {u"No mask file used."_s,
              u"Kein Maskenfile benutzt."_s,
              u"~No mask file used."_s}),
        same(&TCommonTexts::DetectorCellsUsed,
             {u"Detector cells used: X=(%3d,%3d), Y=(%3d,%3d)."_s,
              u"Benutzte Detektorzellen: X=(%3d,%3d), Y=(%3d,%3d)."_s,
              u"~Detector cells used: X=(%3d,%3d), Y=(%3d,%3d)."_s}),
        withLog(&TCommonTexts::TransmissionWithError,
                {u"=> Transmission: %s +/- %s"_s,
                 u"=> Transmission: %s +/- %s"_s,
                 u"=> Transmisión: %s +/- %s"_s},
                u"             %s +/- %s"_s),
        withLog(&TCommonTexts::TransmissionAlone,
                {u"=> Transmission: %s"_s,
                 u"=> Transmission: %s"_s,
                 u"=> Transmisión: %s"_s},
                u"             %s"_s),

        logOnly(&TCommonTexts::CellsAndCorrelation,
                u"Number of cells used and sin^2(Psi)-fit correlation for each data point:"_s),
        logOnly(&TCommonTexts::ReductionTableHead,
                u"    Read       Written    Ext Trans   Scaling  Attenuation Probability - SampleName"_s),
        logOnly(&TCommonTexts::TransmissionTableHead,
                u"    Read       Transmission    - SampleName"_s),

        same(&TCommonTexts::CommandFile,
             {u"Command file \"%s\""_s, u"Kommandofile \"%s\""_s, u"~Command file \"%s\""_s}),
        same(&TCommonTexts::Separator, {u"----------"_s, u"---------"_s, u"--------------"_s}),
        same(&TCommonTexts::DataFileHead, {u"Data file"_s, u"Datenfile"_s, u"Archivo de datos"_s}),
        same(&TCommonTexts::SampleNameHead, {u"Sample name"_s, u"Probenname"_s, u"~Sample name"_s}),
        same(&TCommonTexts::TransmissionHead,
             {u"Transmission"_s, u"Transmission"_s, u"Transmisión"_s}),
        same(&TCommonTexts::ErrorHead, {u"+/- Error"_s, u"+/- Fehler"_s, u"~+/- Error"_s}),
        same(&TCommonTexts::CalculationExecuted,
             {u"The calculation has been executed."_s,
              u"Die Berechnung wurde ausgeführt."_s,
              u"~The calculation has been executed."_s}),
        same(&TCommonTexts::Processing,
             {u"Processing: %s - %s"_s, u"Verarbeitung: %s - %s"_s, u"~Processing: %s - %s"_s}),
        same(&TCommonTexts::EmptyHoleRequired,
             {u"At least one data file is required for empty hole."_s,
              u"Für das leere Loch ist mindestens ein Datenfile erforderlich."_s,
              u"~At least one data file is required for empty hole."_s}),
        same(&TCommonTexts::FileRead, BlockFileReadTexts),
        same(&TCommonTexts::FileWritten, BlockFileWrittenTexts),
        same(&TCommonTexts::NotDataFile,
             {u"\"%s\": Not a Tolvane data file."_s,
              u"\"%s\": Kein Tolvane-Datenfile."_s,
              u"~\"%s\": Not a Tolvane data file."_s}),
        same(&TCommonTexts::NotRawDataFile,
             {u"\"%s\": Not a raw data file."_s,
              u"\"%s\": Kein Rohdatenfile."_s,
              u"~\"%s\": Not a raw data file."_s}),
        same(&TCommonTexts::NotAniDataFile,
             {u"\"%s\": Not an anisotropic data file."_s,
              u"\"%s\": Kein anisotropes Datenfile."_s,
              u"~\"%s\": Not an anisotropic data file."_s}),
        same(&TCommonTexts::NotRawOrAniDataFile,
             {u"\"%s\": Not a raw data or anisotropic data file."_s,
              u"\"%s\": Weder Rohdatenfile noch anisotropes Datenfile."_s,
              u"~\"%s\": Not a raw data or anisotropic data file."_s}),
        same(&TCommonTexts::NotIsoDataFile,
             {u"\"%s\": Not an isotropic data file."_s,
              u"\"%s\": Kein isotropes Datenfile."_s,
              u"~\"%s\": Not an isotropic data file."_s}),
        same(&TCommonTexts::NumberFormatError,
             {numberFormat,
              numberFormatText(u"\"%s\": Zahlenformatfehler in Block"_s, u"oder"_s),
              u'~' + numberFormat}),
        same(&TCommonTexts::WrongDetectorSize,
             {u"\"%s\": File content does not match current detector size."_s,
              u"\"%s\": Dateiinhalt passt nicht zur aktuellen Detektorgröße."_s,
              u"\"%s\": El archivo no corresponde con el tamaño del detector."_s}),
        same(&TCommonTexts::UndefinedError,
             {u"\"%s\": Undefined error."_s,
              u"\"%s\": Undefinierter Fehler."_s,
              u"~\"%s\": Undefined error."_s}),
        same(&TCommonTexts::MultipleAniFiles,
             {u"Multiple anisotropic data files cannot be added."_s,
              u"Mehrere anisotrope Datenfiles können nicht addiert werden."_s,
              u"~Multiple anisotropic data files cannot be added."_s}),
        same(&TCommonTexts::RawAndAniMixed,
             {u"Raw data files and anisotropic data files cannot be mixed."_s,
              u"Rohdatenfiles und anisotrope Datenfiles können nicht gemischt werden."_s,
              u"~Raw data files and anisotropic data files cannot be mixed."_s}),
        same(&TCommonTexts::NoMoreExtensions,
             {u" => No more extensions available for run %d."_s,
              u" => Keine weiteren Extensions für Run %d verfügbar."_s,
              u"~ => No more extensions available for run %d."_s}),
        same(&TCommonTexts::SomeFilesNotLoaded,
             {u"Some files have not been loaded due to the following errors."_s,
              u"Einige Files wurden wegen der folgenden Fehler nicht geladen."_s,
              u"~Some files have not been loaded due to the following errors."_s}),
        same(&TCommonTexts::CommandDefaultErrors,
             {u"The command file contains errors in block "_s + defaultBlock +
                  u". Please press \"Adopt\" to display them."_s,
              u"Der Kommandofile enthält Fehler in Block "_s + defaultBlock +
                  u". Bitte drücken Sie \"Übernehmen\", um diese anzuzeigen."_s,
              u"El archivo de comandos tiene errores en el bloque "_s + defaultBlock +
                  u". Presione \"Adoptar\" para mostrarlos."_s}),
        same(&TCommonTexts::CommandContentErrors,
             {commandContent,
              u"Der Kommandofile enthält Fehler in Block "_s + commandBlock + u'.',
              u'~' + commandContent}),
        same(&TCommonTexts::OutputExtensionRange,
             {u"The output extension must be in the range\r\n%d <= Extension <= %d."_s,
              u"Die Ausgabeextension muss im Bereich\r\n%d <= Extension <= %d liegen."_s,
              u"La extensión de la salida debe estar dentro del rango\r\n%d <= Extensión <= %d."_s}),
        same(&TCommonTexts::NoOutputExtension,
             {u"No output extension is left: the highest input extension is %d, the highest possible output extension %d."_s,
              u"Es ist keine Ausgabeextension mehr frei: die höchste Eingabeextension ist %d, die höchstmögliche Ausgabeextension %d."_s,
              u"No queda ninguna extensión de salida: la extensión de entrada más alta es %d, la extensión de salida más alta posible %d."_s}),
        same(&TCommonTexts::InputValueErrors,
             {u"The input values contain %d errors, which have been marked with color."_s,
              u"Die eingegebenen Werte enthalten %d Fehler, die farbig markiert wurden."_s,
              u"Los valores de entrada contienen %d errores, que han sido marcados en color."_s}),
        same(&TCommonTexts::NotFound, {u"=> not found"_s, u"=> fehlt"_s, u"=> No hay"_s}),
        same(&TCommonTexts::Different, {u"=> different"_s, u"=> ungleich"_s, u"=> diferente"_s}),
        same(&TCommonTexts::ErrorsOccurred,
             {u"***** %d errors occured. *****"_s,
              u"***** %d Fehler traten auf. *****"_s,
              u"***** %d errores. *****"_s}),
        same(&TCommonTexts::ToolProgramNotFound,
             {u"Tool program \"%s\" not found."_s,
              u"Hilfsprogramm \"%s\" nicht gefunden."_s,
              u"~Tool program \"%s\" not found."_s}),
    };
    // clang-format on
}

void fillTexts(TLanguage language, TCommonTexts& screen, TCommonTexts& log) {
    if (static_cast<int>(language) >= LanguageCount)
        language = English;
    for (const TTextRow& row : textRows()) {
        log.*row.Field = row.Log;
        screen.*row.Field = LanguageTextOf(row.Screen, language);
    }
}

} // namespace

namespace {

struct TTextSets {
    TCommonTexts Screen;
    TCommonTexts Log;
};

// English at the first call. Not a static object of its own: the joined texts read the block
// table, which must not be read during static initialisation (the order between units is not
// defined).
TTextSets& textSets() {
    static TTextSets sets = [] {
        TTextSets english;
        fillTexts(English, english.Screen, english.Log);
        return english;
    }();
    return sets;
}

} // namespace

const TCommonTexts& CommonTexts() {
    return textSets().Screen;
}

const TCommonTexts& CommonLogTexts() {
    return textSets().Log;
}

void UpdateCommonTexts() {
    TTextSets& sets = textSets();
    fillTexts(GlobalSettings.Language, sets.Screen, sets.Log);
}

QString OutputExtensionRangeMessage(std::int64_t lowest, std::int64_t highest) {
    if (lowest > highest)
        return FormatText(CommonTexts().NoOutputExtension,
                          {QString::number(lowest - 1), QString::number(highest)});
    return FormatText(CommonTexts().OutputExtensionRange,
                      {QString::number(lowest), QString::number(highest)});
}
