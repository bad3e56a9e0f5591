#include "documents/taggedlines.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTest>

namespace doc = osa::documents;

namespace {

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

QByteArray encoded(const char *encoding, const QString &text, bool bom)
{
    QStringEncoder encoder(encoding, bom ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default);
    return encoder(text);
}

// The lines of the whole text as one split at every break gives them, the break at the very end
// starting none.
QStringList splitWhole(const QString &text)
{
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

class TestTaggedLines : public QObject
{
    Q_OBJECT

private slots:
    // Which encoding a file is read in, settled before its first line is read.
    void encoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("expected");
        const QString text = u("Q02QRačunalo čćžšđ\r\nQ10Q\r\n");
        QTest::newRow("ascii") << QByteArray("Q03Q1\nQ10Q\n") << QByteArray("UTF-8");
        QTest::newRow("empty") << QByteArray() << QByteArray("UTF-8");
        QTest::newRow("utf-8") << text.toUtf8() << QByteArray("UTF-8");
        QTest::newRow("utf-8 with its mark") << encoded("UTF-8", text, true) << QByteArray("UTF-8");
        QTest::newRow("windows-1250") << encoded("windows-1250", text, false) << QByteArray("windows-1250");
        // One byte that is no UTF-8, far into a file of good UTF-8: the whole file is windows-1250.
        QTest::newRow("utf-8 up to its last byte")
            << QByteArray(3 * 1024 * 1024, 'a') + text.toUtf8() + QByteArray("\x9a") << QByteArray("windows-1250");
        QTest::newRow("utf-16le with its mark") << encoded("UTF-16LE", text, true) << QByteArray("UTF-16LE");
        QTest::newRow("utf-16be with its mark") << encoded("UTF-16BE", text, true) << QByteArray("UTF-16BE");
    }
    void encoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, expected);
        QBuffer in(&bytes);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QCOMPARE(doc::taggedEncoding(in), expected);
        QCOMPARE(in.pos(), qint64(0));
    }

    // The lines come out the same whatever size the pieces are read in: a "\r\n" or a character of
    // several bytes cut between two pieces is still one.
    void linesInPieces_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<bool>("bom");
        const QString mixed = u("Q01Q1\r\nQ02QRačunalo ćčžšđ ĆČŽŠĐ\rQ03Q1\n\r\nQ10Q\r\n\r\rkraj");
        QTest::newRow("utf-8") << mixed << QByteArray("UTF-8") << false;
        QTest::newRow("utf-8 with its mark") << mixed << QByteArray("UTF-8") << true;
        QTest::newRow("windows-1250") << mixed << QByteArray("windows-1250") << false;
        QTest::newRow("utf-16le with its mark") << mixed << QByteArray("UTF-16LE") << true;
        QTest::newRow("utf-16be with its mark") << mixed << QByteArray("UTF-16BE") << true;
        QTest::newRow("a break at the end starts no line") << u("Q03Q1\nQ10Q\r\n") << QByteArray("UTF-8") << false;
        QTest::newRow("a lone \\r at the end") << u("Q03Q1\r") << QByteArray("UTF-8") << false;
        QTest::newRow("only breaks") << u("\n\r\n\r") << QByteArray("UTF-8") << false;
        QTest::newRow("empty text is one empty line") << QString() << QByteArray("UTF-8") << false;
    }
    void linesInPieces()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, encoding);
        QFETCH(bool, bom);
        QByteArray bytes = encoded(encoding.constData(), text, bom);
        const QStringList expected = splitWhole(text);
        for (const qint64 chunk : {1, 2, 3, 5, 64 * 1024}) {
            QBuffer in(&bytes);
            QVERIFY(in.open(QIODevice::ReadOnly));
            QStringList got;
            QVERIFY(doc::forEachTaggedLine(in, doc::taggedEncoding(in), [&](QStringView line) {
                got << line.toString();
                return true;
            }, chunk));
            QCOMPARE(got, expected);
        }
        QStringList whole;
        doc::forEachTaggedLine(QStringView(text), [&](QStringView line) {
            whole << line.toString();
            return true;
        });
        QCOMPARE(whole, expected);
    }

    // A reader that has what it needs stops the reading.
    void stopsWhenAsked()
    {
        QByteArray bytes("a\nb\nc\n");
        QBuffer in(&bytes);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QStringList got;
        QVERIFY(doc::forEachTaggedLine(in, "UTF-8", [&](QStringView line) {
            got << line.toString();
            return got.size() < 2;
        }, 1));
        QCOMPARE(got, (QStringList{u("a"), u("b")}));
    }
};

QTEST_GUILESS_MAIN(TestTaggedLines)
#include "tst_taggedlines.moc"
