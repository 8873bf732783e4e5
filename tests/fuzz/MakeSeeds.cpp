// Writes the seed inputs of the fuzz harnesses into the folder named on the command line
// (tests/fuzz/seeds): small files of each layout, made by the same builders as the tests.
// Run by hand when a layout changes; the seeds are kept in the repository.

#include "ForeignFixtures.h"
#include "ILLFixtures.h"
#include "ListmodeFixtures.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <utility>
#include <vector>

using namespace ListmodeFixtures;
using namespace Qt::StringLiterals;

namespace {

QString Root;

void Write(const QString& harness, const QString& name, const QByteArray& bytes) {
    QDir().mkpath(Root + u'/' + harness);
    QFile file(Root + u'/' + harness + u'/' + name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
}

QByteArray Lines(const QStringList& lines) {
    return lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-seeds <seed folder>\n");
        return 1;
    }
    Root = QString::fromLocal8Bit(argv[1]);

    // First Mesydaq source.
    Write(u"Mesydaq1"_s, u"two_buffers.mdat"_s,
          Mesydaq1Buffer({Mesydaq1Event(true, 3, 11, 100), Mesydaq1Event(false, 1, 1, 131000),
                          Mesydaq1Event(true, 4, 12, 50)},
                         1000, 20) +
              Mesydaq1Buffer({Mesydaq1Event(true, 5, 13, 0), Mesydaq1Event(true, 5, 13, 0),
                              Bytes({0, 0, 0, 0}), Mesydaq1Event(true, 6, 14, 700)},
                             1600, 70));
    Write(u"Mesydaq1"_s, u"cut.mdat"_s,
          Mesydaq1Buffer({Mesydaq1Event(true, 0, 0, 10), Mesydaq1Event(true, 1, 0, 20)}).left(54));

    // Second Mesydaq source: a whole .md2, and mesytec data for the harness's own pre-header.
    const QByteArray buffers = MesytecData(
        {MesytecBuffer(0, 1, 0,
                       {MesytecNeutron(0, 1, 100, 50, 10), MesytecCounter(1, 20),
                        MesytecCounter(0, 30), MesytecNeutron(2, 3, 980, 10, 40)}),
         MesytecBuffer(1, 7, 5, {MesytecNeutron(1, 1, 8, 90, 500000), MesytecCounter(2, 60)}),
         MesytecBuffer(0, 2, 1000, {MesytecCounter(0, 70), MesytecNeutron(6, 7, 300, 30, 5)})},
        3);
    Write(u"Mesydaq2"_s, u"whole.md2"_s,
          Md2(MesytecData({MesytecBuffer(0, 1, 0, {MesytecNeutron(0, 1, 100, 50, 10)})})));
    Write(u"Mesydaq2"_s, u"buffers.mesytec"_s, buffers);
    Write(u"Mesydaq2"_s, u"unfinished.mesytec"_s, buffers.left(buffers.size() - 8));

    // The acquisition's own short files: one buffer of module 0 with a handful of events, the
    // first of them the latest, or one neutron among counter events; endings without the
    // closing signature or with a stray line feed after it; no buffer; the signature alone. They
    // are variant-1 seeds too, since such a file may be given to that source.
    const auto neutron = [](int tube, int position, int stamp) {
        return MesytecNeutron(tube / 8, tube % 8, position, 100, stamp);
    };
    const QByteArray three =
        MesytecBuffer(0, 1, 0, {neutron(0, 8, 100), neutron(1, 16, 200), neutron(2, 24, 300)});
    std::vector<TEvent6> latestFirst = {neutron(4, 8, 800)};
    for (int i = 1; i <= 7; ++i)
        latestFirst.push_back(neutron(4, 8, 100 * i));
    std::vector<TEvent6> counters = {neutron(5, 8, 50)};
    for (int i = 1; i <= 31; ++i)
        counters.push_back(MesytecCounter(0, 100 * i));
    const std::vector<QByteArray> shortBuffers = {three, MesytecBuffer(0, 2, 1000, latestFirst),
                                                  MesytecBuffer(0, 3, 5000, counters)};
    const std::vector<std::pair<QString, QByteArray>> acquisition = {
        {u"three_events"_s, MesytecData({three})},
        {u"five_header_lines"_s, MesytecData({three}, 5)},
        {u"short_buffers"_s, MesytecData(shortBuffers)},
        {u"no_closing_signature"_s, MesytecData(shortBuffers, 2, false)},
        {u"line_feed_after_signature"_s, MesytecData(shortBuffers) + "\n"},
        {u"no_buffer"_s, MesytecData({})},
        {u"signature_alone"_s, Bytes(MesytecClosingSignature)},
    };
    for (const auto& [name, data] : acquisition) {
        Write(u"Mesydaq2"_s, name + u".mesytec"_s, data);
        Write(u"Mesydaq1"_s, name + u".mesytec"_s, data);
    }
    Write(u"Mesydaq2"_s, u"three_events.md2"_s, Md2(MesytecData({three})));

    // ILL D22 listmode.
    Write(u"ILLD22Listmode"_s, u"events.lst"_s,
          D22File({D22Neutron(122, 8, 1), D22Counter(1, 50), D22Neutron(0, 127, 150),
                   D22Counter(1, 1200), D22Counter(3, 1300), D22Neutron(5, 5, 2500)}));
    Write(u"ILLD22Listmode"_s, u"empty.lst"_s, D22File({}));

    // ILL data files: the detectors of the harness are 4 x 3 (D11) and 6 x 4 (D22).
    const std::map<int, double> parameters = {{3, 6000.0}, {5, 1234.0},   {53, 60.0},  {60, 1.0},
                                              {59, 3.6},   {85, 1.0},     {87, 250.0}, {90, 4.0},
                                              {97, -3.0},  {105, 1500.0}, {75, 12.5}};
    using namespace ILLFixtures;
    Write(u"ILLDataFile"_s, u"d22_single.txt"_s,
          Lines(Header(parameters) + DataStart() + ValueBlock(Frame(0, 24))));
    Write(u"ILLDataFile"_s, u"d11_single.txt"_s,
          Lines(Header(parameters, u"D11"_s, 110) + DataStart() + ValueBlock(Frame(0, 12))));
    std::map<int, double> frames = parameters;
    frames[85] = 2;
    Write(u"ILLDataFile"_s, u"d22_monitor_list.txt"_s,
          Lines(Header(frames) + DataStart() + ValueBlock({500, 501}) + ValueBlock(Frame(0, 24)) +
                ValueBlock(Frame(1, 24))));
    QStringList own = Header(frames);
    for (int f = 0; f < 2; ++f)
        own += QStringList{Marker(u'S'), u"x"_s, Marker(u'F'),
                           u"x"_s,       u"x"_s, u"1 "_s + QString::number(700 + f) + u" 3"_s} +
               ValueBlock(Frame(f, 24));
    Write(u"ILLDataFile"_s, u"d22_own_parameters.txt"_s, Lines(own));

    // Block files and data-file contents of a 6 x 4 detector.
    const QByteArray raw = "%File\r\nType=SANSDRaw\r\nDataSizeX=6\r\nDataSizeY=4\r\n%Sample\r\n"
                           "SampleName=water\r\n%Counter\r\nSum=276\r\nTime=10\r\nMoni1=1000\r\n"
                           "%Counts\r\n0,1,2,3,4,5,6,7\r\n8,9,10,11,12,13,14,15\r\n"
                           "16 17 18 19 20 21 22 23\r\n";
    QByteArray ani =
        "%File\r\nType=SANSDAni\r\nDataSize=24\r\n%History\r\nTotalTime=600\r\n%Counts\r\n";
    for (int line = 0; line < 3; ++line)
        ani += QByteArray(" 1.000e+00").repeated(8) + "\r\n";
    ani += "%Errors\r\n";
    for (int line = 0; line < 3; ++line)
        ani += QByteArray(" 1.000e-01").repeated(7) + " 9.999e+99\r\n";
    const QByteArray iso = "%File\r\nType=SANSDIso\r\n%Counts\r\n 1.000e-02, 5.000e+00, 1.000e-01, "
                           "2.000e-03, 3\r\n 2.000e-02, 4.000e+00,-1.000e-01\r\n";
    Write(u"Counts"_s, u"raw_6x4.dat"_s, raw);
    Write(u"Counts"_s, u"ani_6x4.dat"_s, ani);
    Write(u"Counts"_s, u"iso.dat"_s, iso);
    Write(u"BlockFile"_s, u"raw_6x4.dat"_s, raw);
    Write(u"BlockFile"_s, u"command.sca"_s,
          "%File\r\nType=SANSCAni2\r\n%Default\r\nNormalizer=Moni2\r\nDeadtime=1e-6\r\n"
          "%Commands\r\n$DATASET\r\nDataType=Sample\r\nTransmission=0.5\r\nPoints=1,2\r\n");
    Write(u"BlockFile"_s, u"mask.sma"_s,
          "%File\r\nType=SANSMAni\r\nDataSizeX=6\r\nDataSizeY=4\r\n%Mask\r\n"
          "001100\r\n000000\r\n000000\r\n111111\r\n");
    Write(u"BlockFile"_s, u"init.ini"_s,
          "%File\r\nType=SANSInit\r\n%Initialization\r\nLanguage=GERMAN\r\nLocation=OTHER\r\n"
          "Detector=6 4 8.0 1e-6\r\n");

    // Files of other instruments: ILL "Z" files, DRIM output, LLB files and slit files.
    using namespace ForeignFixtures;
    Write(u"ILLZFiles"_s, u"z01.Z01"_s,
          TextFileBytes(Z01Lines(u"Water 1mm"_s, Z01Numbers, Z01Names)));
    Write(u"ILLZFiles"_s, u"zee.Z67"_s, TextFileBytes(ZeeLines()));
    TDrimFile drim;
    drim.SpareLength = 1;
    Write(u"WTLDrimFiles"_s, u"small.out"_s, TextFileBytes(drim.Lines()));
    drim.Channels = 9;
    drim.Side = 4;
    drim.SpareLength = 0;
    QStringList binned = drim.Lines();
    binned.insert(2, QString());
    binned.insert(1, u"* remark"_s);
    Write(u"WTLDrimFiles"_s, u"binned.out"_s, TextFileBytes(binned));
    Write(u"LLBFiles"_s, u"xe1234.dat"_s, LLBFile(64));
    Write(u"SlitFile"_s, u"SlitData.txt"_s, TextFileBytes(SlitLines(112)));
    return 0;
}
