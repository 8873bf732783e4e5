/*
 * Builds one table of shared texts, each with its wording per language and its log wording, and
 * splits it into two sets of plain strings, one for the screen and one for the log.
 * CommonTextTable makes the table, fillTexts copies one language and the log wording out of it,
 * and textSets owns the two resulting sets for the life of the program. The accessors hand out
 * references into these sets, and UpdateCommonTexts overwrites the same strings in place when the
 * language has changed. The small functions at the end choose a text from the screen set and,
 * where it is a pattern, fill in its values.
 */
#include "datafiles/CommonTexts.h"

#include "datafiles/BlockFile.h"
#include "datafiles/BlockFileDefs.h"
#include "datafiles/CommonDefs.h"
#include "toolbox/AggregateFields.h"
#include "toolbox/MySystem.h"

using namespace Qt::StringLiterals;

namespace {

// A text whose log line reads as the English screen line.
TScreenAndLogText same(const TLanguageText& screen) {
    // The log takes the English entry whatever the user's language is, so a "~" in front of a
    // third-language text does not get into the log set.
    return {screen, screen[English]};
}

// For lines whose log wording is shorter or laid out in columns: a new extension reads " - new
// extension!" on an English screen but "NEW" in the log.
TScreenAndLogText withLog(const TLanguageText& screen, const QString& log) {
    return {screen, log};
}

// A text seen only in logs, so English in every language.
TScreenAndLogText logOnly(const QString& log) {
    // The screen entries are filled too, so a caller finds the text in either set.
    return {{log, log, log}, log};
}

// Returns a reference into the block table, so the table must already be initialised when this is
// called. The name comes with its own leading "%".
const QString& blockName(TBlock block) {
    return BlockTable[block].BlockName;
}

// The number-format text is a pattern: the piece before each block name ends in "%", so the
// name's own "%" is doubled and shows once after formatting. The closing quotation mark after
// the last name has always been missing; the text is kept as users know it.
QString numberFormatText(const QString& head, const QString& orWord) {
    // With the name "%Counter" the pattern holds "%%Counter", which formatting turns back into
    // "%Counter". The "%s" for the file name stands in the head and stays a placeholder. Without
    // the doubling, the "%" of a block name would be read as the start of a placeholder of its
    // own.
    return head + u" \"%"_s + blockName(CounterBlock) + u"\", \"%"_s + blockName(CountsBlock) +
           u"\" "_s + orWord + u" \"%"_s + blockName(ErrorsBlock) + u'.';
}

} // namespace

// The block names are read from the block table whenever the texts are built, so the texts
// name the blocks exactly as the files spell them.
TCommonTextTable CommonTextTable() {
    // These two quoted names keep their single "%", unlike those in numberFormatText, because the
    // texts joined from them hold no placeholders. They are finished texts and are not meant as
    // patterns for FormatText.
    const QString defaultBlock = u'"' + blockName(DefaultBlock) + u'"';
    const QString commandBlock = u'"' + blockName(CommandBlock) + u'"';
    // Kept in a variable because the English wording is used twice, as the English entry and
    // behind the "~" of the third entry; the two cannot drift apart. The same holds for
    // commandContent.
    const QString numberFormat =
        numberFormatText(u"\"%s\": Number format error in block"_s, u"or"_s);
    const QString commandContent =
        u"The command file contains errors in block "_s + commandBlock + u'.';
    // The initialisers must follow the order in which the fields are declared, or this does not
    // compile. A field left out would silently become an empty text in both sets. The languages
    // stand in the order English, German, Spanish; where the third text begins with "~", the rest
    // of it is the English wording. The placeholders of a pattern must keep their kind and order
    // in each language, because a caller passes one list of values whatever the language. A log
    // wording may take fewer: DataTypeReading has "%s" and "%d" on screen but just "%s" in the
    // log.
    return {
        .End = same({u"End"_s, u"End"_s, u"End"_s}),

        .DataTypeReading = withLog({u"Data type: \"%s\" - reading %d data files..."_s,
                                    u"Datentyp: \"%s\" - lese %d Datenfiles..."_s,
                                    u"~Data type: \"%s\" - reading %d data files..."_s},
                                   u"Data type: \"%s\""_s),
        .DataTypeNotUsed =
            same({u"Data type: \"%s\" - not used."_s, u"Datentyp: \"%s\" - nicht benutzt."_s,
                  u"~Data type: \"%s\" - not used."_s}),
        .StateStandard = same({u""_s, u""_s, u""_s}),
        .StateOn = same({u" [ON]"_s, u" [EIN]"_s, u" [ON]"_s}),
        .StateOff = same({u" [OFF]"_s, u" [AUS]"_s, u" [OFF]"_s}),
        .NewExtension = withLog(
            {u" - new extension!"_s, u" - neue Extension!"_s, u" - ¡nueva extension!"_s}, u"NEW"_s),
        .SameExtension = withLog({u""_s, u""_s, u""_s}, u"   "_s),
        .ExecutionAborted = same({u"***** Execution aborted due to severe error. *****"_s,
                                  u"***** Ausführung abgebrochen wegen fatalem Fehler. *****"_s,
                                  u"~***** Execution aborted due to severe error. *****"_s}),
        .DetectorDeadtime = same({u"Detector deadtime: %s s."_s, u"Detektor-Totzeit: %s s."_s,
                                  u"~Detector deadtime: %s s."_s}),
        .NormalizationTo = same(
            {u"Normalization to: %s."_s, u"Normierung auf: %s."_s, u"~Normalization to: %s."_s}),
        .MaskFile =
            same({u"Mask file: \"%s\"."_s, u"Maskenfile: \"%s\"."_s, u"~Mask file: \"%s\"."_s}),
        .NoMaskFile = same(
            {u"No mask file used."_s, u"Kein Maskenfile benutzt."_s, u"~No mask file used."_s}),
        .DetectorCellsUsed = same({u"Detector cells used: X=(%3d,%3d), Y=(%3d,%3d)."_s,
                                   u"Benutzte Detektorzellen: X=(%3d,%3d), Y=(%3d,%3d)."_s,
                                   u"~Detector cells used: X=(%3d,%3d), Y=(%3d,%3d)."_s}),
        .TransmissionWithError =
            withLog({u"=> Transmission: %s +/- %s"_s, u"=> Transmission: %s +/- %s"_s,
                     u"=> Transmisión: %s +/- %s"_s},
                    u"             %s +/- %s"_s),
        .TransmissionAlone =
            withLog({u"=> Transmission: %s"_s, u"=> Transmission: %s"_s, u"=> Transmisión: %s"_s},
                    u"             %s"_s),

        .CellsAndCorrelation =
            logOnly(u"Number of cells used and sin^2(Psi)-fit correlation for each data point:"_s),
        .ReductionTableHead = logOnly(
            u"    Read       Written    Ext Trans   Scaling  Attenuation Probability - SampleName"_s),
        .TransmissionTableHead = logOnly(u"    Read       Transmission    - SampleName"_s),

        .CommandFile =
            same({u"Command file \"%s\""_s, u"Kommandofile \"%s\""_s, u"~Command file \"%s\""_s}),
        .Separator = same({u"----------"_s, u"---------"_s, u"--------------"_s}),
        .DataFileHead = same({u"Data file"_s, u"Datenfile"_s, u"Archivo de datos"_s}),
        .SampleNameHead = same({u"Sample name"_s, u"Probenname"_s, u"~Sample name"_s}),
        .TransmissionHead = same({u"Transmission"_s, u"Transmission"_s, u"Transmisión"_s}),
        .ErrorHead = same({u"+/- Error"_s, u"+/- Fehler"_s, u"~+/- Error"_s}),
        .CalculationExecuted =
            same({u"The calculation has been executed."_s, u"Die Berechnung wurde ausgeführt."_s,
                  u"~The calculation has been executed."_s}),
        .Processing =
            same({u"Processing: %s - %s"_s, u"Verarbeitung: %s - %s"_s, u"~Processing: %s - %s"_s}),
        .EmptyHoleRequired =
            same({u"At least one data file is required for empty hole."_s,
                  u"Für das leere Loch ist mindestens ein Datenfile erforderlich."_s,
                  u"~At least one data file is required for empty hole."_s}),
        .FileRead = same(BlockFileTexts.Read),
        .FileWritten = same(BlockFileTexts.Written),
        .NotDataFile =
            same({u"\"%s\": Not a Tolvane data file."_s, u"\"%s\": Kein Tolvane-Datenfile."_s,
                  u"~\"%s\": Not a Tolvane data file."_s}),
        .NotRawDataFile = same({u"\"%s\": Not a raw data file."_s, u"\"%s\": Kein Rohdatenfile."_s,
                                u"~\"%s\": Not a raw data file."_s}),
        .NotAniDataFile = same({u"\"%s\": Not an anisotropic data file."_s,
                                u"\"%s\": Kein anisotropes Datenfile."_s,
                                u"~\"%s\": Not an anisotropic data file."_s}),
        .NotRawOrAniDataFile = same({u"\"%s\": Not a raw data or anisotropic data file."_s,
                                     u"\"%s\": Weder Rohdatenfile noch anisotropes Datenfile."_s,
                                     u"~\"%s\": Not a raw data or anisotropic data file."_s}),
        .NotIsoDataFile =
            same({u"\"%s\": Not an isotropic data file."_s, u"\"%s\": Kein isotropes Datenfile."_s,
                  u"~\"%s\": Not an isotropic data file."_s}),
        .NumberFormatError = same(
            {numberFormat, numberFormatText(u"\"%s\": Zahlenformatfehler in Block"_s, u"oder"_s),
             u'~' + numberFormat}),
        .WrongDetectorSize =
            same({u"\"%s\": File content does not match current detector size."_s,
                  u"\"%s\": Dateiinhalt passt nicht zur aktuellen Detektorgröße."_s,
                  u"\"%s\": El archivo no corresponde con el tamaño del detector."_s}),
        .UndefinedError = same({u"\"%s\": Undefined error."_s, u"\"%s\": Undefinierter Fehler."_s,
                                u"~\"%s\": Undefined error."_s}),
        .MultipleAniFiles = same({u"Multiple anisotropic data files cannot be added."_s,
                                  u"Mehrere anisotrope Datenfiles können nicht addiert werden."_s,
                                  u"~Multiple anisotropic data files cannot be added."_s}),
        .RawAndAniMixed =
            same({u"Raw data files and anisotropic data files cannot be mixed."_s,
                  u"Rohdatenfiles und anisotrope Datenfiles können nicht gemischt werden."_s,
                  u"~Raw data files and anisotropic data files cannot be mixed."_s}),
        .NoMoreExtensions = same({u" => No more extensions available for run %d."_s,
                                  u" => Keine weiteren Extensions für Run %d verfügbar."_s,
                                  u"~ => No more extensions available for run %d."_s}),
        .SomeFilesNotLoaded =
            same({u"Some files have not been loaded due to the following errors."_s,
                  u"Einige Files wurden wegen der folgenden Fehler nicht geladen."_s,
                  u"~Some files have not been loaded due to the following errors."_s}),
        .SomeFilesNotSaved = same(
            {u"Some files have been read but could not be saved due to the following errors."_s,
             u"Einige Files wurden gelesen, konnten aber wegen der folgenden Fehler nicht "
             u"gespeichert werden."_s,
             u"~Some files have been read but could not be saved due to the following errors."_s}),
        .SomeFilesFailed = same(
            {u"Some files have not been loaded or could not be saved due to the following "
             u"errors."_s,
             u"Einige Files wurden wegen der folgenden Fehler nicht geladen oder konnten nicht "
             u"gespeichert werden."_s,
             u"~Some files have not been loaded or could not be saved due to the following "
             u"errors."_s}),
        .CommandDefaultErrors =
            same({u"The command file contains errors in block "_s + defaultBlock +
                      u". Please press \"Adopt\" to display them."_s,
                  u"Der Kommandofile enthält Fehler in Block "_s + defaultBlock +
                      u". Bitte drücken Sie \"Übernehmen\", um diese anzuzeigen."_s,
                  u"El archivo de comandos tiene errores en el bloque "_s + defaultBlock +
                      u". Presione \"Adoptar\" para mostrarlos."_s}),
        .CommandContentErrors = same(
            {commandContent, u"Der Kommandofile enthält Fehler in Block "_s + commandBlock + u'.',
             u'~' + commandContent}),
        .OutputExtensionRange = same(
            {u"The output extension must be in the range\r\n%d <= Extension <= %d."_s,
             u"Die Ausgabeextension muss im Bereich\r\n%d <= Extension <= %d liegen."_s,
             u"La extensión de la salida debe estar dentro del rango\r\n%d <= Extensión <= %d."_s}),
        .NoOutputExtension = same(
            {u"No output extension is left: the highest input extension is %d, the highest possible output extension %d."_s,
             u"Es ist keine Ausgabeextension mehr frei: die höchste Eingabeextension ist %d, die höchstmögliche Ausgabeextension %d."_s,
             u"No queda ninguna extensión de salida: la extensión de entrada más alta es %d, la extensión de salida más alta posible %d."_s}),
        .InputValueErrors = same(
            {u"The input values contain %d errors, which have been marked with color."_s,
             u"Die eingegebenen Werte enthalten %d Fehler, die farbig markiert wurden."_s,
             u"Los valores de entrada contienen %d errores, que han sido marcados en color."_s}),
        .NotFound = same({u"=> not found"_s, u"=> fehlt"_s, u"=> No hay"_s}),
        .Different = same({u"=> different"_s, u"=> ungleich"_s, u"=> diferente"_s}),
        .ErrorsOccurred =
            same({u"***** %d errors occured. *****"_s, u"***** %d Fehler traten auf. *****"_s,
                  u"***** %d errores. *****"_s}),
        .ToolProgramNotFound =
            same({u"Tool program \"%s\" not found."_s, u"Hilfsprogramm \"%s\" nicht gefunden."_s,
                  u"~Tool program \"%s\" not found."_s}),
    };
}

namespace {

// Overwrites each string of both sets, so nothing of the previous language is left behind. The
// caller owns the sets; the table lives only for the duration of the call.
void fillTexts(TLanguage language, TCommonTexts& screen, TCommonTexts& log) {
    const TCommonTextTable table = CommonTextTable();
    // The table and the two sets are instances of the same template, so their fields correspond
    // one to one and can be visited together. A new field in TCommonTextSet is therefore copied
    // without a change here, but it still needs its entry in CommonTextTable.
    AggregateFields::ForEachFieldOf(
        [language](const TScreenAndLogText& text, QString& onScreen, QString& inLog) {
            // For NewExtension and German, the screen string becomes " - neue Extension!" while
            // the log string becomes "NEW".
            onScreen = LanguageTextOf(text.Screen, language);
            // The language plays no part here, so filling the sets again leaves the log wording as
            // it was as long as the block names are the same.
            inLog = text.Log;
        },
        table, screen, log);
}

// Both sets sit in one object so that they are created and filled together; whichever accessor is
// called first, the other set is ready as well.
struct TTextSets {
    TCommonTexts Screen;
    TCommonTexts Log;
};

// English at the first call. Not a static object of its own: the joined texts read the block
// table, which must not be read during static initialisation (the order between units is not
// defined).
TTextSets& textSets() {
    // The initialiser runs once, at the first call, even when several threads arrive together.
    // Later refills by UpdateCommonTexts are plain assignments to the same object, so they belong
    // at a moment when no other thread is reading texts.
    static TTextSets sets = [] {
        TTextSets english;
        fillTexts(English, english.Screen, english.Log);
        return english;
    }();
    // Not const, because UpdateCommonTexts refills this very object.
    return sets;
}

} // namespace

// The reference stays valid until the program ends, but the strings behind it change with the next
// UpdateCommonTexts. Whoever needs to keep a wording across a language change must copy the
// QString.
const TCommonTexts& CommonTexts() {
    return textSets().Screen;
}

// For lines that go into a log. A pattern from here may take fewer values than the one of the same
// name in CommonTexts.
const TCommonTexts& CommonLogTexts() {
    return textSets().Log;
}

// Has to be called after GlobalSettings.Language has changed; nothing here watches the setting,
// and until the call the screen texts stay in the former language. If this is the first use of the
// texts, textSets first fills them in English and they are then overwritten.
void UpdateCommonTexts() {
    TTextSets& sets = textSets();
    fillTexts(GlobalSettings.Language, sets.Screen, sets.Log);
}

// Both flags give SomeFilesFailed, NotSaved alone gives SomeFilesNotSaved, and the rest gives
// SomeFilesNotLoaded. The last case includes no flag at all, so the heading makes sense only after
// Add has been called. The result refers to the shared screen set and follows a language change.
const QString& TFailedFiles::Heading() const {
    const TCommonTexts& texts = CommonTexts();
    if (NotSaved)
        return NotLoaded ? texts.SomeFilesFailed : texts.SomeFilesNotSaved;
    return texts.SomeFilesNotLoaded;
}

// With 5 and 999 the message names the range 5 <= Extension <= 999. With 1000 and 999 no extension
// is left, and the message gives 999 as the highest input extension: lowest is expected to be that
// extension plus 1.
QString OutputExtensionRangeMessage(std::int64_t lowest, std::int64_t highest) {
    // Equal limits still leave one extension and get the range message. Since lowest is above
    // highest in this branch, it cannot be the smallest 64-bit value, and lowest - 1 does not
    // overflow.
    if (lowest > highest)
        return FormatText(CommonTexts().NoOutputExtension,
                          {QString::number(lowest - 1), QString::number(highest)});
    return FormatText(CommonTexts().OutputExtensionRange,
                      {QString::number(lowest), QString::number(highest)});
}
