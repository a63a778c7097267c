/*
 * Builds the errors that stop a whole import, pairing a kind for the program with a Japanese
 * sentence for the user. Each function returns a braced list that goes through the ImportError
 * constructor, so making that constructor explicit would break them.
 */
#include "ImportError.h"

#include <QLocale>

ImportError ImportError::empty(const QString& file)
{
    return {Kind::Empty, file, QStringLiteral("ファイルが空のため、取り込める記録がありません。")};
}

ImportError ImportError::binary(const QString& file)
{
    return {Kind::Binary, file, QStringLiteral("テキストのファイルではないため、記録を読み取れません。")};
}

ImportError ImportError::utf16(const QString& file)
{
    return {Kind::Utf16, file,
            QStringLiteral("UTF-16 で書かれたファイルは読み取れません。UTF-8 か Shift_JIS で保存し直してから取り込んでください。")};
}

// The flags say which columns were found, so at least one must be false: with both true the result
// would still be NoWeightColumn.
ImportError ImportError::missingColumns(const QString& file, bool date, bool weight, const QStringList& found)
{
    const QString columns = found.isEmpty() ? QStringLiteral("なし") : found.join(QStringLiteral("、"));
    // Filled in before it is joined to the sentence, with no arg() after it, so a column named
    // "%1" is shown as it stands.
    const QString tail = QStringLiteral("（見つかった列：%1）。").arg(columns);
    if (!date && !weight)
        return {Kind::NoColumns, file, QStringLiteral("日付の列と体重の列が見つかりません") + tail};
    if (!date)
        return {Kind::NoDateColumn, file, QStringLiteral("日付の列が見つかりません") + tail};
    return {Kind::NoWeightColumn, file, QStringLiteral("体重の列が見つかりません") + tail};
}

ImportError ImportError::notHealthExport(const QString& file)
{
    return {Kind::NotHealthExport, file,
            QStringLiteral("XML のファイルですが、Apple の「ヘルスケア」から書き出したもの（export.xml）ではありません。")};
}

ImportError ImportError::xmlBroken(const QString& file, qint64 line)
{
    return {Kind::XmlBroken, file,
            QStringLiteral("%1 行目から先が XML として読めません。書き出しが途中で切れているか、壊れています。").arg(line)};
}

ImportError ImportError::zipWithoutExport(const QString& file)
{
    return {Kind::ZipWithoutExport, file, QStringLiteral("ZIP ファイルの中に export.xml がありません。")};
}

ImportError ImportError::zipTooLarge(const QString& file, qint64 inflatedBytes)
{
    // The locale is fixed, so the size reads the same on every system. Units step by 1024:
    // 5368709120 bytes show as 5.0 GB.
    const QString size = QLocale(QLocale::Japanese).formattedDataSize(inflatedBytes, 1, QLocale::DataSizeTraditionalFormat);
    return {Kind::ZipTooLarge, file,
            QStringLiteral("ZIP ファイルの中の export.xml は展開すると %1 になり、ヘルスケアの書き出しとしてありえない大きさのため、読み込みませんでした。")
                .arg(size)};
}

// The detail goes unchanged between the brackets in mid-sentence, so it should be a short phrase
// without a full stop.
ImportError ImportError::zipBroken(const QString& file, const QString& detail)
{
    return {Kind::ZipBroken, file, QStringLiteral("ZIP ファイルとして読めません（%1）。").arg(detail)};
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

ImportError ImportError::outOfMemory(const QString& file)
{
    // A plain literal without arg(): its characters are in the program already, so the sentence
    // takes no heap memory just when that has run out.
    return {Kind::OutOfMemory, file, QStringLiteral("メモリが不足しています。ほかのプログラムを閉じてから、もう一度取り込んでください。")};
}
