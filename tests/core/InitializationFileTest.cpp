#include "TestSupport.h"
#include "datafiles/BlockFile.h"
#include "datafiles/CommonDefs.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class InitializationFileTest : public TempDirTest {
protected:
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

    QString BadItems = u"stale"_s;
};

} // namespace

TEST_F(InitializationFileTest, InstrumentFileSetsLanguageLocationDetectorAndWorkDirectory) {
    ASSERT_EQ(LoadFixture(u"ill_d22.ini"_s), ResultOK);
    EXPECT_EQ(BadItems, u""_s);
    EXPECT_EQ(GlobalSettings.Language, German);
    EXPECT_EQ(GlobalSettings.Location, LocILL);
    EXPECT_EQ(GlobalSettings.DetectorNumber, 1);
    EXPECT_EQ(CurrentDetector(), DetILLD22);
    EXPECT_EQ(GlobalSettings.DataDirectoryWork, u"/data/ill d22/"_s);
    EXPECT_EQ(GlobalSettings.DataDirectoryRead, TSetGlb::DefaultDataDirectory());
}

TEST_F(InitializationFileTest, FreeDetectorTakesItsFourValues) {
    ASSERT_EQ(LoadFixture(u"other_free_detector.ini"_s), ResultOK);
    EXPECT_EQ(GlobalSettings.Language, English);
    EXPECT_EQ(GlobalSettings.Location, LocOther);
    EXPECT_EQ(GlobalSettings.DetectorNumber, 0);
    const TDetectorProperties& other = DetectorTable[DetOther];
    EXPECT_EQ(other.SizeX, 100);
    EXPECT_EQ(other.SizeY, 100);
    EXPECT_EQ(other.HighX, 99);
    EXPECT_EQ(other.HighY, 99);
    EXPECT_EQ(other.CellSize, 5.0);
    EXPECT_EQ(other.Deadtime, 1e-6);
    EXPECT_EQ(GlobalSettings.DataDirectoryWork, u"/data/other/"_s);
}

TEST_F(InitializationFileTest, BadItemsAreNamedAndTheValidOnesStayApplied) {
    ASSERT_EQ(LoadFixture(u"bad_detector_name.ini"_s), ResultFileErrorInContent);
    EXPECT_EQ(BadItems, u"Detector"_s);
    EXPECT_EQ(GlobalSettings.Location, LocILL);
    EXPECT_EQ(GlobalSettings.DetectorNumber, 0);

    ResetProgramState();
    ASSERT_EQ(LoadFixture(u"no_workdirectory.ini"_s), ResultOK);
    EXPECT_EQ(GlobalSettings.Language, Spanish);
    EXPECT_EQ(CurrentDetector(), DetFRMDet2);
    EXPECT_EQ(GlobalSettings.DataDirectoryWork, TSetGlb::DefaultDataDirectory());
}

TEST_F(InitializationFileTest, ItemRules) {
    struct Case {
        QStringList Items;
        TResultCode Result;
        QString BadItems;
        TLocation Location;
        std::int32_t DetectorNumber; // 3 before loading
        std::int32_t OtherSizeX;     // of the DetOther row afterwards
    };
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
        ResetProgramState();
        GlobalSettings.DetectorNumber = 3;
        EXPECT_EQ(LoadItems(c.Items), c.Result);
        EXPECT_EQ(BadItems, c.BadItems);
        EXPECT_EQ(GlobalSettings.Location, c.Location);
        EXPECT_EQ(GlobalSettings.DetectorNumber, c.DetectorNumber);
        EXPECT_EQ(DetectorTable[DetOther].SizeX, c.OtherSizeX);
    }
}

TEST_F(InitializationFileTest, AFolderWithAccentsIsReadFromUtf8AndFromLatin1) {
    const QString folder = u"/data/Proben März ñ"_s;
    const QByteArray items = "%File\r\nType=SANSInitialization\r\n%Initialization\r\n"
                             "Language=GERMAN\r\nLocation=ILL\r\nDetector=D22\r\nWorkDirectory=";
    const struct {
        const char* Name;
        QByteArray Bytes;
        TTextEncoding Encoding;
    } cases[] = {
        {"UTF-8", items + folder.toUtf8() + "\r\n", TextUtf8},
        {"UTF-8 with a byte-order mark and LF line ends",
         QByteArray("\xEF\xBB\xBF") + QByteArray(items + folder.toUtf8()).replace("\r\n", "\n"),
         TextUtf8},
        // Its last byte, "ñ", would begin a UTF-8 sequence that the file cuts off.
        {"Latin-1 without a last line end", items + folder.toLatin1(), TextLatin1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ResetProgramState();
        const QString path = WriteFile(u"setup.ini"_s, c.Bytes);
        TInitializationFile file;
        EXPECT_EQ(file.LoadFromFile(path, BadItems), ResultOK);
        EXPECT_EQ(file.Encoding(), c.Encoding);
        EXPECT_EQ(GlobalSettings.DataDirectoryWork, folder);
        EXPECT_EQ(GlobalSettings.Language, German);
        EXPECT_EQ(CurrentDetector(), DetILLD22);
    }
}

TEST_F(InitializationFileTest, SavedInTheEncodingItWasReadInAndInUtf8WhenLatin1LacksALetter) {
    const QByteArray items = "%File\r\nType=SANSInitialization\r\n%Initialization\r\n"
                             "Language=SPANISH\r\nLocation=PSI\r\nDetector=SANS2\r\n"
                             "WorkDirectory=/data/M\xE4rz\r\n";
    const QString accents = u"/data/Proben März ñ"_s;
    const QString polish = u"/data/Łódź"_s;
    const struct {
        QByteArray Read; // empty: a file that was not read
        QString Chosen;
        QByteArray Line;
    } cases[] = {
        {items, accents, "WorkDirectory=" + accents.toLatin1()},
        {items, polish, "WorkDirectory=" + polish.toUtf8()},
        {QString::fromLatin1(items).toUtf8(), accents, "WorkDirectory=" + accents.toUtf8()},
        {{}, accents, "WorkDirectory=" + accents.toLatin1()},
        {{}, polish, "WorkDirectory=" + polish.toUtf8()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line.toStdString());
        ResetProgramState();
        TInitializationFile file;
        if (!c.Read.isEmpty()) {
            ASSERT_EQ(file.LoadFromFile(WriteFile(u"read.ini"_s, c.Read), BadItems), ResultOK);
        } else {
            GlobalSettings.Language = Spanish;
            GlobalSettings.Location = LocPSI;
            GlobalSettings.DetectorNumber = 1;
        }
        // As the main window's folder list sets it.
        GlobalSettings.DataDirectoryWork = c.Chosen;
        const QString saved = PathOf(u"saved.ini"_s);
        ASSERT_EQ(file.SaveToFile(saved), ResultOK);
        QFile written(saved);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        EXPECT_TRUE(bytes.contains("\r\n" + c.Line + "\r\n")) << bytes.toStdString();
        EXPECT_TRUE(bytes.startsWith("%File\r\nFileName=saved.ini\r\n")) << bytes.toStdString();

        ResetProgramState();
        EXPECT_EQ(TInitializationFile().LoadFromFile(saved, BadItems), ResultOK);
        EXPECT_EQ(GlobalSettings.DataDirectoryWork, c.Chosen);
        EXPECT_EQ(GlobalSettings.Language, Spanish);
        EXPECT_EQ(CurrentDetector(), DetPSISANS2);
    }

    // The free detector goes back as the file set it, to the last digit.
    ResetProgramState();
    TInitializationFile free;
    ASSERT_EQ(free.LoadFromFile(FixturePath(u"other_free_detector.ini"_s), BadItems), ResultOK);
    ASSERT_EQ(free.SaveToFile(PathOf(u"free.ini"_s)), ResultOK);
    ResetProgramState();
    ASSERT_EQ(TInitializationFile().LoadFromFile(PathOf(u"free.ini"_s), BadItems), ResultOK);
    EXPECT_EQ(GlobalSettings.Location, LocOther);
    EXPECT_EQ(DetectorTable[DetOther].SizeX, 100);
    EXPECT_EQ(DetectorTable[DetOther].SizeY, 100);
    EXPECT_EQ(DetectorTable[DetOther].CellSize, 5.0);
    EXPECT_EQ(DetectorTable[DetOther].Deadtime, 1e-6);
}

TEST_F(InitializationFileTest, FilesThatAreNoInitializationFilesChangeNothing) {
    const QString dataFile = WriteFile(
        u"setup.ini"_s, "%File\nType=SANSDRaw\n%Initialization\nLanguage=GERMAN\nLocation=ILL\n");
    EXPECT_EQ(TInitializationFile().LoadFromFile(dataFile, BadItems), ResultFileNotInitialization);
    EXPECT_EQ(BadItems, u""_s);
    BadItems = u"stale"_s;
    EXPECT_EQ(TInitializationFile().LoadFromFile(PathOf(u"missing.ini"_s), BadItems),
              ResultFileNotFound);
    EXPECT_EQ(BadItems, u""_s);
    EXPECT_EQ(GlobalSettings.Language, English);
    EXPECT_EQ(GlobalSettings.Location, LocOKR);
}

TEST_F(InitializationFileTest, AnEmptyWorkDirectoryIsNoWorkDirectory) {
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
        GlobalSettings.DataDirectoryWork = u"/kept/"_s;
        EXPECT_EQ(LoadItems({base + c.Line}), ResultOK) << c.Line.toStdString();
        EXPECT_EQ(GlobalSettings.DataDirectoryWork, c.Expected) << c.Line.toStdString();
    }
}
