/*
 * Checks where the text of a message box may break into lines. The data rows pair a text with the
 * pieces it may be parted into; the test wraps the text with MessageBox::wrappedText and lets
 * lineStarts ask Qt's line boundary finder where breaks remain. The last test creates boxes and
 * compares what they hold: the wrapped text by default, the plain text when it is selectable.
 */
#include "MessageBox.h"

#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTextBoundaryFinder>

namespace {

// Where the text as shown may be parted into lines, as the words before each.
QStringList lineStarts(const QString& shown)
{
    QStringList parts;
    QTextBoundaryFinder lines(QTextBoundaryFinder::Line, shown);
    qsizetype from = 0;
    // The end of the text counts as a boundary too, so the last piece is collected before
    // toNextBoundary returns -1.
    while (lines.toNextBoundary() >= 0) {
        const qsizetype at = lines.position();
        // The word joiners (U+2060) go before trimming, since they are not white space and would
        // shield a space or line break at a piece's edge: "7.02 " becomes "7.02".
        if (at > from)
            parts << shown.mid(from, at - from).remove(QChar(0x2060)).trimmed();
        from = at;
    }
    return parts;
}

} // namespace

class TestMessageBox : public QObject
{
    Q_OBJECT

private slots:
    void wrapsAtNaturalPointsOnly_data();
    void wrapsAtNaturalPointsOnly();
    void boxShowsTheTextWrapped();
};

void TestMessageBox::wrapsAtNaturalPointsOnly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("parts");

    QTest::newRow("a question") << u"体重 7.02 kg は、この頃の移動平均 70.2 kg から大きく離れています。このまま記録しますか？"_qs
                                << QStringList{u"体重"_qs, u"7.02"_qs, u"kg"_qs, u"は、"_qs,
                                               u"この頃の移動平均"_qs, u"70.2"_qs, u"kg"_qs,
                                               u"から大きく離れています。"_qs, u"このまま記録しますか？"_qs};
    QTest::newRow("brackets") << u"「2026.csv」から記録を取り込めません。記録ファイルは変わっていません。"_qs
                              << QStringList{u"「2026.csv」"_qs, u"から記録を取り込めません。"_qs,
                                             u"記録ファイルは変わっていません。"_qs};
    QTest::newRow("a Latin word beside Japanese") << u"CSVファイルを生成できません（ディスクがいっぱいです）。"_qs
                                                  << QStringList{u"CSVファイルを生成できません"_qs,
                                                                 u"（ディスクがいっぱいです）。"_qs};
    // The line feed forces a break and is trimmed off its piece; the opening bracket then starts a
    // piece of its own.
    QTest::newRow("line breaks") << u"変わっていません。\nファイル「a」"_qs
                                 << QStringList{u"変わっていません。"_qs, u"ファイル"_qs, u"「a」"_qs};
    QTest::newRow("English stays") << u"No such file or directory"_qs
                                   << QStringList{u"No"_qs, u"such"_qs, u"file"_qs, u"or"_qs, u"directory"_qs};
}

void TestMessageBox::wrapsAtNaturalPointsOnly()
{
    QFETCH(QString, text);
    QFETCH(QStringList, parts);
    const QString shown = MessageBox::wrappedText(text);
    // Wrapping may add joiners but must not drop, change or reorder a character.
    QCOMPARE(QString(shown).remove(QChar(0x2060)), text);
    QCOMPARE(lineStarts(shown), parts);
}

void TestMessageBox::boxShowsTheTextWrapped()
{
    // CR LF is turned into a single LF in both kinds of box, so the expected texts hold only "\n".
    const QString text = u"記録ファイルは変わっていません。\r\nこのままにします。"_qs;
    const auto box = MessageBox::create(nullptr, u"題"_qs, text, MessageBox::Icon::Information);
    QCOMPARE(box->text(), MessageBox::wrappedText(u"記録ファイルは変わっていません。\nこのままにします。"_qs));
    // Text to be copied is shown as it is.
    const auto selectable = MessageBox::create(nullptr, u"題"_qs, text, MessageBox::Icon::Information,
                                               MessageBox::Text::Selectable);
    QCOMPARE(selectable->text(), u"記録ファイルは変わっていません。\nこのままにします。"_qs);
}

QTEST_MAIN(TestMessageBox)
#include "tst_messagebox.moc"
