#pragma once

#include "FileError.h"

// A change to the log refused because the log is no longer what was read:
// another copy of the program has added or changed records meanwhile.
class LogChangedError : public FileError
{
public:
    explicit LogChangedError(const QString& file)
        : FileError(file, QStringLiteral("ほかのプログラムがこのファイルを書き換えていたため、変更しませんでした。"
                                         "記録を読み込み直しましたので、確かめてからもう一度操作してください。"))
    {
    }
};
