/*
 * Loads initialization files and checks what they change in GlobalSettings and DetectorTable,
 * which result code they give and which items they name as bad. Input comes from fixture files,
 * from item lines that LoadItems wraps into a valid file, or from raw bytes where the encoding
 * matters. Valid items stay applied even if others are refused, so tests that load several files
 * call ResetProgramState in between or set the checked value anew.
 */
#include "TestSupport.h"
#include "datafiles/BlockFile.h"
#include "datafiles/CommonDefs.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class InitializationFileTest : public TempDirTest {
protected:
    // The loader object is temporary: what it read is found in the global settings and in
    // BadItems, not in the object.
    TResultCode LoadFixture(const QString& name) {
        return TInitializationFile().LoadFromFile(FixturePath(name), BadItems);
    }

    // An initialization file with these lines in its "%Initialization" block.
    TResultCode LoadItems(const QStringList& items) {
        const QString path =
            WriteFile(u"setup.ini"_s,
                      (u"%File\nType=SANSInitialization\n%Initialization\n"_s + items.join(u'\n'))
                          .toLatin1());
        return TInitializationFile().LoadFromFile(path, BadItems);
    }

    // Starts with a text that no load should leave standing, so an empty BadItems proves that the
    // loader cleared it.
    QString BadItems = u"stale"_s;
};

} // namespace

TEST_F(InitializationFileTest, InstrumentFileSetsLanguageLocationDetectorAndWorkDirectory) {
    ASSERT_EQ(LoadFixture(u"ill_d22.ini"_s), ResultOK);
    EXPECT_EQ(BadItems, u""_s);
    EXPECT_EQ(GlobalSettings.Language, German);
    EXPECT_EQ(GlobalSettings.Location, LocILL);
    // The number counts within the detectors of the location: 1 at LocILL means DetILLD22, which
    // CurrentDetector() resolves.
    EXPECT_EQ(GlobalSettings.DetectorNumber, 1);
    EXPECT_EQ(CurrentDetector(), DetILLD22);
    EXPECT_EQ(GlobalSettings.DataDirectoryWork, u"/data/ill d22/"_s);
    // The file sets the work directory alone; the read directory has to keep its default.
    EXPECT_EQ(GlobalSettings.DataDirectoryRead, TSetGlb::DefaultDataDirectory());
}

TEST_F(InitializationFileTest, FreeDetectorTakesItsFourValues) {
    ASSERT_EQ(LoadFixture(u"other_free_detector.ini"_s), ResultOK);
    EXPECT_EQ(GlobalSettings.Language, English);
    EXPECT_EQ(GlobalSettings.Location, LocOther);
    EXPECT_EQ(GlobalSettings.DetectorNumber, 0);
    // The values go into the shared table row for the free detector, not into GlobalSettings.
    const TDetectorProperties& other = DetectorTable[DetOther];
    EXPECT_EQ(other.SizeX, 100);
    EXPECT_EQ(other.SizeY, 100);
    // The highest cell index follows from the size: 100 cells are numbered 0 to 99.
    EXPECT_EQ(other.HighX, 99);
    EXPECT_EQ(other.HighY, 99);
    EXPECT_EQ(other.CellSize, 5.0);
    EXPECT_EQ(other.Deadtime, 1e-6);
    EXPECT_EQ(GlobalSettings.DataDirectoryWork, u"/data/other/"_s);
}

TEST_F(InitializationFileTest, BadItemsAreNamedAndTheValidOnesStayApplied) {
    // The load as a whole reports an error, yet the location it read stays in effect. The bad
    // detector leaves the number at 0.
    ASSERT_EQ(LoadFixture(u"bad_detector_name.ini"_s), ResultFileErrorInContent);
    EXPECT_EQ(BadItems, u"Detector"_s);
    EXPECT_EQ(GlobalSettings.Location, LocILL);
    EXPECT_EQ(GlobalSettings.DetectorNumber, 0);

    // Without the reset, the location from the first file would remain and could hide an item that
    // the second one fails to set.
    ResetProgramState();
    ASSERT_EQ(LoadFixture(u"no_workdirectory.ini"_s), ResultOK);
    EXPECT_EQ(GlobalSettings.Language, Spanish);
    EXPECT_EQ(CurrentDetector(), DetFRMDet2);
    EXPECT_EQ(GlobalSettings.DataDirectoryWork, TSetGlb::DefaultDataDirectory());
}

// Each case names the state expected after the load, including what a refused item must leave
// alone. Number 3 and size 64 are the values before loading, so finding them again means that the
// item had no effect.
TEST_F(InitializationFileTest, ItemRules) {
    struct Case {
        QStringList Items;
        TResultCode Result;
        QString BadItems;
        TLocation Location;
        std::int32_t DetectorNumber; // 3 before loading
        std::int32_t OtherSizeX;     // of the DetOther row afterwards
    };
    // Missing items count as bad, listed as Language, Location, Detector. Keywords ignore letter
    // case. If the location is refused, the detector is looked up at the old one: R9-64 gives 2 at
    // LocOKR but is unknown at LocBNC. Four values may be separated by commas, blanks or both;
    // sizes are whole numbers from 1 to 4096, the third value must be above 0, the fourth may be 0
    // but not negative.
    const Case cases[] = {
        {{}, ResultFileErrorInContent, u"Language, Location, Detector"_s, LocOKR, 3, 64},
        {{u"Language=Klingon"_s, u"Location=Mars"_s, u"Detector=R9-64"_s},
         ResultFileErrorInContent,
         u"Language, Location"_s,
         LocOKR,
         2,
         64},
        // A detector word is looked up at the location now in effect.
        {{u"Language=german"_s, u"Location=psi"_s, u"Detector=sans2"_s},
         ResultOK,
         u""_s,
         LocPSI,
         1,
         64},
        {{u"Language=GERMAN"_s, u"Location=BNC"_s, u"Detector=R9-64"_s},
         ResultFileErrorInContent,
         u"Detector"_s,
         LocBNC,
         3,
         64},
        {{u"Language=English"_s, u"Location=OTHER"_s, u"Detector=OTHER"_s},
         ResultOK,
         u""_s,
         LocOther,
         0,
         64},
        {{u"Language=English"_s, u"Location=OTHER"_s, u"Detector=32 16, 2.5 0"_s},
         ResultOK,
         u""_s,
         LocOther,
         0,
         32},
        // Four values only for the free detector, and only sizes and times it can have.
        {{u"Language=English"_s, u"Location=ILL"_s, u"Detector=32,16,2.5,0"_s},
         ResultFileErrorInContent,
         u"Detector"_s,
         LocILL,
         3,
         64},
        {{u"Language=English"_s, u"Location=OTHER"_s, u"Detector=4096,16,2.5,0"_s},
         ResultOK,
         u""_s,
         LocOther,
         0,
         4096},
        {{u"Language=English"_s, u"Location=OTHER"_s, u"Detector=4097,16,2.5,0"_s},
         ResultFileErrorInContent,
         u"Detector"_s,
         LocOther,
         3,
         64},
        {{u"Language=English"_s, u"Location=OTHER"_s, u"Detector=0,16,2.5,0"_s},
         ResultFileErrorInContent,
         u"Detector"_s,
         LocOther,
         3,
         64},
        {{u"Language=English"_s, u"Location=OTHER"_s, u"Detector=32,16,0,0"_s},
         ResultFileErrorInContent,
         u"Detector"_s,
         LocOther,
         3,
         64},
        {{u"Language=English"_s, u"Location=OTHER"_s, u"Detector=32,16,2.5,-1e-6"_s},
         ResultFileErrorInContent,
         u"Detector"_s,
         LocOther,
         3,
         64},
        {{u"Language=English"_s, u"Location=OTHER"_s, u"Detector=32,16.5,2.5,0"_s},
         ResultFileErrorInContent,
         u"Detector"_s,
         LocOther,
         3,
         64},
        {{u"Language=English"_s, u"Location=OTHER"_s, u"Detector=32,16,2.5"_s},
         ResultFileErrorInContent,
         u"Detector"_s,
         LocOther,
         3,
         64},
        // The last line of a key wins; "Language = German" is no line of the key.
        {{u"Language=German"_s, u"Language = English"_s, u"Location=ILL"_s, u"Location=FRM"_s,
          u"Detector=DET2"_s},
         ResultOK,
         u""_s,
         LocFRM,
         1,
         64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Items.join(u'|').toStdString());
        // Refused items keep their earlier value, so without this reset one case would pass its
        // location or detector size on to the next.
        ResetProgramState();
        // Set after the reset so that the marker value is what the load meets.
        GlobalSettings.DetectorNumber = 3;
        EXPECT_EQ(LoadItems(c.Items), c.Result);
        EXPECT_EQ(BadItems, c.BadItems);
        EXPECT_EQ(GlobalSettings.Location, c.Location);
        EXPECT_EQ(GlobalSettings.DetectorNumber, c.DetectorNumber);
        // A set of four values is taken whole or not at all: with 32,16,0,0 the size stays 64
        // although 32 alone would be valid.
        EXPECT_EQ(DetectorTable[DetOther].SizeX, c.OtherSizeX);
    }
}

TEST_F(InitializationFileTest, AFolderWithAccentsIsReadFromUtf8AndFromLatin1) {
    const QString accents = u"/data/Proben März ñ"_s;
    const QString polish = u"/data/Łódź"_s; // letters that Latin-1 lacks
    // WorkDirectory= comes last so that the folder's bytes can end the file, with or without a
    // line break. The carriage returns must not become part of the values, or D22 would not be
    // recognised.
    const QByteArray items = "%File\r\nType=SANSInitialization\r\n%Initialization\r\n"
                             "Language=GERMAN\r\nLocation=ILL\r\nDetector=D22\r\nWorkDirectory=";
    // The encoding has to be found from the bytes. In UTF-8 "ä" takes two bytes, in Latin-1 it is
    // the single byte E4, which is not valid UTF-8 before an "r". The byte-order mark stands
    // directly before %File and must not hide that line.
    const struct {
        const char* Name;
        QByteArray Bytes;
        QString Folder;
    } cases[] = {
        {"UTF-8", items + accents.toUtf8() + "\r\n", accents},
        {"UTF-8 beyond Latin-1", items + polish.toUtf8() + "\r\n", polish},
        {"UTF-8 with a byte-order mark and LF line ends",
         QByteArray("\xEF\xBB\xBF") + QByteArray(items + accents.toUtf8()).replace("\r\n", "\n"),
         accents},
        // Its last byte, "ñ", would begin a UTF-8 sequence that the file cuts off.
        {"Latin-1 without a last line end", items + accents.toLatin1(), accents},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ResetProgramState();
        const QString path = WriteFile(u"setup.ini"_s, c.Bytes);
        EXPECT_EQ(TInitializationFile().LoadFromFile(path, BadItems), ResultOK);
        EXPECT_EQ(GlobalSettings.DataDirectoryWork, c.Folder);
        // Language and detector are checked too, since a wrongly decoded file could lose more than
        // the folder.
        EXPECT_EQ(GlobalSettings.Language, German);
        EXPECT_EQ(CurrentDetector(), DetILLD22);
    }
}

TEST_F(InitializationFileTest, FilesThatAreNoInitializationFilesChangeNothing) {
    // The block and its two items would be valid; the type SANSDRaw alone rules the file out.
    // Language and location must therefore still be English and LocOKR at the end.
    const QString dataFile = WriteFile(
        u"setup.ini"_s, "%File\nType=SANSDRaw\n%Initialization\nLanguage=GERMAN\nLocation=ILL\n");
    EXPECT_EQ(TInitializationFile().LoadFromFile(dataFile, BadItems), ResultFileNotInitialization);
    EXPECT_EQ(BadItems, u""_s);
    // Filled again because the first load emptied it, so the missing file has to clear it by
    // itself.
    BadItems = u"stale"_s;
    EXPECT_EQ(TInitializationFile().LoadFromFile(PathOf(u"missing.ini"_s), BadItems),
              ResultFileNotFound);
    EXPECT_EQ(BadItems, u""_s);
    EXPECT_EQ(GlobalSettings.Language, English);
    EXPECT_EQ(GlobalSettings.Location, LocOKR);
}

TEST_F(InitializationFileTest, AnEmptyWorkDirectoryIsNoWorkDirectory) {
    // Ends with a line break, so the tested line can be appended directly and the whole goes to
    // LoadItems as one entry.
    const QString base = u"Language=English\nLocation=ILL\nDetector=D22\n"_s;
    const struct {
        QString Line;
        QString Expected;
    } cases[] = {
        {u"WorkDirectory="_s, u"/kept/"_s},
        {u"WorkDirectory=   "_s, u"/kept/"_s},
        {u"WorkDirectory=/data/d22/"_s, u"/data/d22/"_s},
    };
    for (const auto& c : cases) {
        // Set anew for each case, since the last one overwrites it. A value that is empty or just
        // blanks leaves /kept/ in place and is no bad item either: the load still gives ResultOK.
        GlobalSettings.DataDirectoryWork = u"/kept/"_s;
        EXPECT_EQ(LoadItems({base + c.Line}), ResultOK) << c.Line.toStdString();
        EXPECT_EQ(GlobalSettings.DataDirectoryWork, c.Expected) << c.Line.toStdString();
    }
}
