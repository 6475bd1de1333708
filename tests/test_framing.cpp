// Frames on the wire: encoding known answers and every row of the receive machine.
#include "link/Framing.h"

#include <QTest>

namespace {
// Spaces are removed before parsing, so test rows can group bytes for reading.
QByteArray hex(const char* s) { return QByteArray::fromHex(QByteArray(s).replace(' ', "")); }
// Copies the encoder's byte vector into a QByteArray so QCOMPARE can compare and print it.
QByteArray toBytes(const std::vector<uint8_t>& v) {
    return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

// Collects what one feed call reports: each delivered pack with its status, in order, plus every
// byte passed out as text.
struct Received {
    QList<QByteArray> packs;
    QList<EStatus> verdicts;
    QByteArray text;
};

// Rebinds both callbacks to a fresh Received on every call, so one machine can be fed in pieces
// while each piece's output is collected apart; with bound false, onPack is cleared to show what
// happens to frames nobody listens for.
Received feed(TRxMachine& m, const QByteArray& bytes, bool bound = true) {
    Received r;
    m.onText = [&](uint8_t c) { r.text.append(char(c)); };
    if (bound)
        m.onPack = [&](EStatus st, uint32_t& n, uint8_t* b) {
            // The delivered length n includes the trailing checksum byte, as the expected packs
            // show: frame 02 01 10 53 FD 03 yields 01 02 FD.
            r.packs << QByteArray(reinterpret_cast<const char*>(b), n);
            r.verdicts << st;
        };
    else
        m.onPack = nullptr;
    m.Feed(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size()));
    return r;
}
} // namespace

class TestFraming : public QObject {
    Q_OBJECT
private slots:
    void encode_data() {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QByteArray>("frame");
        // The checksum makes the payload sum zero modulo 256: 01+02 = 03, so it is FD; the payload
        // byte 02 is sent escaped as 10 53.
        QTest::newRow("01 02") << hex("01 02") << hex("02 01 10 53 FD 03");
        // Here the checksum is 02 (FE+02 = 100), so the checksum itself is escaped.
        QTest::newRow("stuffed checksum") << hex("FE") << hex("02 FE 10 53 03");
        // An escape byte goes out as 10 44 and an end byte as 10 45; the checksum is ED because
        // 10+03 = 13.
        QTest::newRow("escape and end") << hex("10 03") << hex("02 10 44 10 45 ED 03");
        QTest::newRow("WhoAmI call") << hex("11223344 00000000 00000002 23456789 00000064 00000000 00000000 00000000")
                                     << hex("02 11 22 33 44 00 00 00 00 00 00 00 10 53 23 45 67 89 00 00 00 64 00 00 "
                                            "00 00 00 00 00 00 00 00 00 00 98 03");
    }
    void encode() {
        QFETCH(QByteArray, payload);
        QFETCH(QByteArray, frame);
        const auto f = EncodeFrame(reinterpret_cast<const uint8_t*>(payload.constData()), payload.size());
        QCOMPARE(toBytes(f), frame);
        QVERIFY(f.size() <= MaxFrameSize(payload.size()));
        // Every frame decodes back to its payload and checksum.
        TRxMachine m;
        const Received r = feed(m, frame);
        QCOMPARE(r.packs.size(), 1);
        QCOMPARE(r.verdicts.first(), ok);
        // The pack carries the checksum after the payload, so only the leading payload bytes are
        // compared.
        QCOMPARE(r.packs.first().left(payload.size()), payload);
    }

    void worstCaseSize() {
        // Fifteen escape bytes sum to 0xF0, so the checksum 0x10 is stuffed as well.
        const QByteArray all(15, char(del));
        // 15 escaped bytes take 30, the escaped checksum 2, plus start and end: 34 bytes, which
        // must equal the bound.
        QCOMPARE(EncodeFrame(reinterpret_cast<const uint8_t*>(all.constData()), all.size()).size(),
                 MaxFrameSize(15));
    }

    // Each row exercises one row of the receive machine's state table.
    void receive_data() {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QList<QByteArray>>("packs");
        QTest::addColumn<QList<int>>("verdicts");
        QTest::addColumn<QByteArray>("text");
        using L = QList<QByteArray>;
        QTest::newRow("stxhunt: start / normal: store, end ok")
            << hex("02 01 10 53 FD 03") << L{hex("01 02 FD")} << QList<int>{ok} << QByteArray();
        // Bytes outside a frame go to onText: 6F 6B 0D becomes "ok\r" and the trailing 41 becomes
        // "A".
        QTest::newRow("stxhunt: other bytes are text") << hex("6F 6B 0D 02 01 FF 03 41") << L{hex("01 FF")}
                                                       << QList<int>{ok} << QByteArray("ok\rA");
        // A start byte inside a frame discards the 01 collected so far and opens a new frame.
        QTest::newRow("normal: start restarts") << hex("02 01 02 05 FB 03") << L{hex("05 FB")} << QList<int>{ok}
                                                << QByteArray();
        QTest::newRow("destuff: 44 gives 10") << hex("02 10 44 F0 03") << L{hex("10 F0")} << QList<int>{ok}
                                              << QByteArray();
        QTest::newRow("destuff: 45 gives 03") << hex("02 10 03 FD 03") << L{hex("03 FD")} << QList<int>{ok}
                                              << QByteArray();
        QTest::newRow("destuff: other stored unchanged") << hex("02 10 41 BF 03") << L{hex("41 BF")}
                                                         << QList<int>{ok} << QByteArray();
        QTest::newRow("destuff: start restarts") << hex("02 01 10 02 07 F9 03") << L{hex("07 F9")}
                                                 << QList<int>{ok} << QByteArray();
        // 01+05 = 06, not zero, so the pack is still delivered but flagged chkserr.
        QTest::newRow("bad checksum") << hex("02 01 05 03") << L{hex("01 05")} << QList<int>{chkserr}
                                      << QByteArray();
        // No payload and no checksum sum to zero, so an empty pack is reported ok.
        QTest::newRow("empty frame") << hex("02 03") << L{QByteArray()} << QList<int>{ok} << QByteArray();
        QTest::newRow("text between frames") << hex("41 02 01 FF 03 42 43 02 04 FC 03 44") << L{hex("01 FF"), hex("04 FC")}
                                             << QList<int>{ok, ok} << QByteArray("ABCD");
        // Without its end byte the frame swallows the following 41 42, and the sum 01+FF+41+42 =
        // 183 fails.
        QTest::newRow("lost end byte, closed by later end")
            << hex("02 01 FF 41 42 03") << L{hex("01 FF 41 42")} << QList<int>{chkserr} << QByteArray();
    }
    void receive() {
        QFETCH(QByteArray, stream);
        QFETCH(QList<QByteArray>, packs);
        QFETCH(QList<int>, verdicts);
        QFETCH(QByteArray, text);
        TRxMachine m;
        const Received r = feed(m, stream);
        QCOMPARE(r.packs, packs);
        QList<int> got;
        for (EStatus s : r.verdicts) got << s;
        QCOMPARE(got, verdicts);
        QCOMPARE(r.text, text);
        // Whatever the row, the machine must be back to hunting for a start byte once the stream
        // ends.
        QCOMPARE(m.InStatus, stxhunt);
    }

    // A stream cut at any point, fed piece by piece, gives the same result.
    void everySplitPoint() {
        // Text "Hi\r\n", a frame whose payload needs all three escapes, a text byte, then a second
        // frame.
        const QByteArray stream = hex("48 69 0D 0A 02 11 10 53 10 44 10 45 FF 8B 03 7A 02 05 FB 03");
        TRxMachine whole;
        const Received ref = feed(whole, stream);
        QCOMPARE(ref.packs.size(), 2);
        // Cuts include 0 and the full length and fall between an escape byte and its follower, so
        // the machine must keep its state across Feed calls.
        for (int cut = 0; cut <= stream.size(); ++cut) {
            TRxMachine m;
            Received a = feed(m, stream.left(cut));
            const Received b = feed(m, stream.mid(cut));
            QCOMPARE(a.packs + b.packs, ref.packs);
            QCOMPARE(a.text + b.text, ref.text);
        }
    }

    void unboundCallbackDropsFrames() {
        TRxMachine m;
        // With onPack null the frame is dropped without a report, while the trailing 41 still
        // reaches onText.
        const Received r = feed(m, hex("02 01 FF 03 41"), false);
        QVERIFY(r.packs.isEmpty());
        QCOMPARE(r.text, QByteArray("A"));
    }

    // Content beyond 1000 bytes: the frame is dropped and the machine hunts again.
    void oversizeFrameDropped() {
        TRxMachine m;
        // The byte after 1000 content bytes ('b') overflows the frame and is discarded; the
        // machine then hunts, so c, d and the end byte become text.
        QByteArray stream = hex("02") + QByteArray(1000, 'a') + QByteArray("bcd") + hex("03");
        stream += hex("02 01 FF 03");
        const Received r = feed(m, stream);
        QCOMPARE(r.packs, QList<QByteArray>{hex("01 FF")});
        QCOMPARE(r.text, QByteArray("cd\x03", 3)); // the rest of the dropped frame reads as text
        // Exactly 1000 bytes still fit.
        QByteArray full(999, '\x01');
        // 999 % 256 = 231, so this checksum byte is 25 and the total 1024 sums to zero; with it
        // the content is exactly 1000 bytes.
        full.append(char(uint8_t(256 - (999 % 256))));
        // The same machine is reused, showing the earlier drop left it ready for a new frame.
        const Received f = feed(m, hex("02") + full + hex("03"));
        QCOMPARE(f.packs.size(), 1);
        QCOMPARE(f.packs.first().size(), 1000);
        QCOMPARE(f.verdicts.first(), ok);
    }
};

QTEST_GUILESS_MAIN(TestFraming)
#include "test_framing.moc"
