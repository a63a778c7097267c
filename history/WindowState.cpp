/*
 * Restores a dialog's size and splitter position from the user's settings, then saves them from a
 * handler of its finished signal. If the settings do not open, that step is skipped.
 */
#include "WindowState.h"

#include "UserSettings.h"

#include <QDialog>
#include <QPointer>
#include <QScreen>
#include <QSplitter>

void WindowState::follow(QDialog* window, QSplitter* splitter, const QString& logPath, const QString& name)
{
    const QString sizeKey = name + QStringLiteral("/windowSize");
    const QString splitterKey = name + QStringLiteral("/splitter");
    if (const std::unique_ptr<QSettings> settings = UserSettings::open(window, logPath)) {
        const QSize size = settings->value(sizeKey).toSize();
        if (size.isValid()) {
            // Within the screen it opens on, which may be smaller than the last one.
            const QSize screen = window->screen() ? window->screen()->availableSize() : size;
            // The minimum size hint is applied last, so it wins over a smaller screen.
            window->resize(size.boundedTo(screen).expandedTo(window->minimumSizeHint()));
        }
        if (splitter)
            splitter->restoreState(settings->value(splitterKey).toByteArray());
    }
    // Becomes null if the splitter is destroyed before the handler runs, and is null from the
    // start when there is none.
    const QPointer<QSplitter> bar(splitter);
    QObject::connect(window, &QDialog::finished, window, [window, bar, sizeKey, splitterKey, logPath] {
        const std::unique_ptr<QSettings> settings = UserSettings::open(window, logPath);
        if (!settings)
            return;
        settings->setValue(sizeKey, window->size());
        if (bar)
            settings->setValue(splitterKey, bar->saveState());
        UserSettings::sync(*settings, window);
    });
}
