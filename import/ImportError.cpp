/*
 * Builds the errors that end an import, pairing a kind that code can test with a Japanese sentence
 * for the user. The functions return the error instead of throwing it; callers such as
 * ImportSource::sourceOf() and JsonImport::read() do the throw. They keep no state, so they can be
 * called in any order, and the wording depends on the arguments alone.
 */
#include "ImportError.h"

#include <QLocale>

namespace {

// The longest name of another program's making that a message quotes.
constexpr qsizetype kLongestName = 20;

// The traditional format steps by 1024, with one decimal: kMostJsonBytes, 64 << 20 bytes, reads as
// 64.0 MB.
QString sizeText(qint64 bytes)
{
    return QLocale(QLocale::Japanese).formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

} // namespace

ImportError ImportError::empty(const QString& file)
{
    return {Kind::Empty, file, QStringLiteral("ファイルが空のため、取り込める行がありません。")};
}

ImportError ImportError::binary(const QString& file)
{
    return {Kind::Binary, file, QStringLiteral("テキストのファイルではないため、読み取れません。")};
}

// sourceOf() picks this by the byte-order mark alone. ASCII text in UTF-16 without a mark holds
// zero bytes and ends as binary() instead.
ImportError ImportError::utf16(const QString& file)
{
    return {Kind::Utf16, file,
            QStringLiteral("UTF-16 で書かれたファイルは読み取れません。UTF-8 か Shift_JIS で保存し直してください。")};
}

ImportError ImportError::utf32(const QString& file)
{
    return {Kind::Utf32, file,
            QStringLiteral("UTF-32 で書かれたファイルは読み取れません。UTF-8 か Shift_JIS で保存し直してください。")};
}

// date and weight say which columns were found, so at least one must be false: the last return is
// reached whenever date is true, and blames the weight column without testing it.
ImportError ImportError::missingColumns(const QString& file, bool date, bool weight, const QStringList& found)
{
    const QString columns = found.isEmpty() ? QStringLiteral("なし") : found.join(QStringLiteral("、"));
    const QString tail = QStringLiteral("（見つかった列：%1）。").arg(columns);
    if (!date && !weight)
        return {Kind::NoColumns, file, QStringLiteral("日付の列と体重の列が見つかりません") + tail};
    if (!date)
        return {Kind::NoDateColumn, file, QStringLiteral("日付の列が見つかりません") + tail};
    return {Kind::NoWeightColumn, file, QStringLiteral("体重の列が見つかりません") + tail};
}

ImportError ImportError::notHealthExport(const QString& file, const QString& root)
{
    // A name is cut to what the message has room for.
    const QString name = root.size() > kLongestName ? root.first(kLongestName) + u'…' : root;
    // A root without a name gets its own sentence, as the other would end in an empty pair of
    // brackets.
    if (name.isEmpty())
        return {Kind::NotHealthExport, file, QStringLiteral("ヘルスケアの書き出しデータではない XML のファイルです。")};
    return {Kind::NotHealthExport, file,
            QStringLiteral("ヘルスケアの書き出しデータではない XML のファイルです（最初の要素：%1）。").arg(name)};
}

ImportError ImportError::xmlBroken(const QString& file, qint64 line)
{
    return {Kind::XmlBroken, file,
            QStringLiteral("%1行目から先が XML として読み取れません。書き出しが途中で切れているか、壊れています。").arg(line)};
}

ImportError ImportError::xmlTooLarge(const QString& file, qint64 line)
{
    return {Kind::XmlTooLarge, file,
            QStringLiteral("%1行目の XML の要素が大きすぎるため、読み込みませんでした。").arg(line)};
}

ImportError ImportError::notJsonRecords(const QString& file, JsonHolds what)
{
    switch (what) {
    case JsonHolds::Object:
        return {Kind::NotJsonRecords, file, QStringLiteral("日付と体重の一覧ではない JSON のオブジェクトです。")};
    case JsonHolds::List:
        return {Kind::NotJsonRecords, file, QStringLiteral("日付と体重の一覧ではない JSON の配列です。")};
    case JsonHolds::Value:
        // Leaves the switch for the return below, which also gives the compiler a result on every
        // path.
        break;
    }
    return {Kind::NotJsonRecords, file, QStringLiteral("値が1つだけの JSON のファイルです。")};
}

ImportError ImportError::jsonBroken(const QString& file, qint64 line)
{
    return {Kind::JsonBroken, file,
            QStringLiteral("%1行目から先が JSON として読み取れません。書き出しが途中で切れているか、壊れています。").arg(line)};
}

ImportError ImportError::jsonTooLarge(const QString& file, qint64 bytes)
{
    // The limit shown comes from the constant that JsonImport::read() tests, so changing it there
    // keeps message and check in step.
    return {Kind::JsonTooLarge, file,
            QStringLiteral("JSON のファイルが %1 と大きすぎるため、読み込みませんでした（%2 まで読み込めます）。")
                .arg(sizeText(bytes), sizeText(kMostJsonBytes))};
}

ImportError ImportError::zipWithoutExport(const QString& file)
{
    return {Kind::ZipWithoutExport, file, QStringLiteral("ZIP ファイルの中に export.xml がありません。")};
}

ImportError ImportError::zipTooLarge(const QString& file, qint64 inflatedBytes)
{
    const QString size = sizeText(inflatedBytes);
    return {Kind::ZipTooLarge, file,
            QStringLiteral("ZIP ファイルの中の export.xml は展開すると %1 になり、ヘルスケアの書き出しデータとしては大きすぎるため、読み込みませんでした。")
                .arg(size)};
}

// detail is put in the brackets uncut, so it has to be short and fit for the user to read.
ImportError ImportError::zipBroken(const QString& file, const QString& detail)
{
    return {Kind::ZipBroken, file, QStringLiteral("ZIP ファイルとして読み取れません（%1）。").arg(detail)};
}

ImportError ImportError::vanished(const QString& file)
{
    return {Kind::Vanished, file, QStringLiteral("読み込んでいる間にファイルがなくなったため、取り込みませんでした。")};
}

ImportError ImportError::changed(const QString& file)
{
    return {Kind::Changed, file,
            QStringLiteral("読み込んでいる間にファイルが書き換えられたため、取り込みませんでした。書き換えが終わってから、もう一度取り込んでください。")};
}

ImportError ImportError::noHeader(const QString& file)
{
    return {Kind::NoHeader, file,
            QStringLiteral("1行目が見出しではありません。日付と体重の列の名前を書いた行を先頭に置いてから、もう一度取り込んでください。")};
}

// ImportSource::read() calls this after a bad_alloc. A QStringLiteral's characters lie in the
// program's own data, so the text itself needs no heap memory.
ImportError ImportError::outOfMemory(const QString& file)
{
    return {Kind::OutOfMemory, file, QStringLiteral("メモリが不足しています。ほかのプログラムを閉じてから、もう一度取り込んでください。")};
}
