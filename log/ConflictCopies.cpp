/*
 * Recognises sync engines' conflict copies by name alone and lists those in the log's folder by
 * the time their names tell. beside() resolves links, passes each file name to match(), and adds
 * the path that match() leaves empty.
 */
#include "ConflictCopies.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

std::optional<ConflictCopies::Copy> ConflictCopies::match(const QString& name, const QString& logName)
{
    const QFileInfo log(logName);
    // Escaped, because a dot or parenthesis in the log's name would otherwise act as regular
    // expression syntax. For a.b.csv the stem is a.b and the suffix .csv.
    const QString stem = QRegularExpression::escape(log.completeBaseName());
    const QString suffix = log.suffix().isEmpty() ? QString() : QRegularExpression::escape(u'.' + log.suffix());
    struct Pattern {
        Engine engine;
        QRegularExpression expression;
        const char* format;
    };
    // The whole name must match, so text before or after a copy's name rules it out.
    static const auto anchored = [](const QString& body) {
        return QRegularExpression(QRegularExpression::anchoredPattern(body));
    };
    const Pattern patterns[] = {
        {Engine::Syncthing, anchored(stem + QStringLiteral(R"(\.sync-conflict-(\d{8}-\d{6})-[A-Z0-9]{7})") + suffix),
         "yyyyMMdd-HHmmss"},
        {Engine::Nextcloud, anchored(stem + QStringLiteral(R"( \(conflicted copy (\d{4}-\d{2}-\d{2} \d{6})\))") + suffix),
         "yyyy-MM-dd HHmmss"},
        {Engine::Dropbox, anchored(stem + QStringLiteral(R"( \(.+ conflicted copy (\d{4}-\d{2}-\d{2})(?: \(\d+\))?\))") + suffix),
         "yyyy-MM-dd"},
    };
    for (const Pattern& pattern : patterns) {
        const QRegularExpressionMatch found = pattern.expression.match(name);
        if (!found.hasMatch())
            continue;
        // The digits may still form no date, such as month 13; such a name is not taken for a
        // copy.
        const QDateTime made = QDateTime::fromString(found.captured(1), QString::fromLatin1(pattern.format));
        if (made.isValid())
            return Copy{QString(), pattern.engine, made};
    }
    return std::nullopt;
}

QList<ConflictCopies::Copy> ConflictCopies::beside(const QString& logPath)
{
    // Sync engines write their copies beside the file they sync, which is
    // the one a link points to.
    const QFileInfo link(logPath);
    // Empty when the file does not exist; the path is then used as given.
    const QString target = link.canonicalFilePath();
    const QFileInfo log(target.isEmpty() ? logPath : target);
    const QDir folder = log.absoluteDir();
    QList<Copy> copies;
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        std::optional<Copy> copy = match(name, log.fileName());
        if (!copy)
            continue;
        copy->path = folder.filePath(name);
        copies.append(*copy);
    }
    // Dropbox names tell only a day, so copies of one day compare equal and keep the folder
    // listing's order.
    std::stable_sort(copies.begin(), copies.end(), [](const Copy& a, const Copy& b) { return a.made < b.made; });
    return copies;
}
