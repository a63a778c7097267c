#include "WindowState.h"

#include "UserSettings.h"

#include <QDialog>
#include <QPointer>
#include <QScreen>
#include <QSplitter>

namespace {

const QString kSizeKey = QStringLiteral("history/windowSize");
const QString kSplitterKey = QStringLiteral("history/splitter");

} // namespace

void WindowState::follow(QDialog* window, QSplitter* splitter, const QString& logPath)
{
    if (const std::unique_ptr<QSettings> settings = UserSettings::open(window, logPath)) {
        const QSize size = settings->value(kSizeKey).toSize();
        if (size.isValid()) {
            // Within the screen it opens on, which may be smaller than the last one.
            const QSize screen = window->screen() ? window->screen()->availableSize() : size;
            window->resize(size.boundedTo(screen).expandedTo(window->minimumSizeHint()));
        }
        splitter->restoreState(settings->value(kSplitterKey).toByteArray());
    }
    const QPointer<QSplitter> bar(splitter);
    QObject::connect(window, &QDialog::finished, window, [window, bar, logPath] {
        const std::unique_ptr<QSettings> settings = UserSettings::open(window, logPath);
        if (!settings)
            return;
        settings->setValue(kSizeKey, window->size());
        if (bar)
            settings->setValue(kSplitterKey, bar->saveState());
        UserSettings::sync(*settings, window);
    });
}
