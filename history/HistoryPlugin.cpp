// The history window as a loadable module: only the program loads it, when
// 修正 is first pressed; tests link the history library instead.
#include "ModalHistory.h"

#include <QObject>

class HistoryPlugin : public QObject, public ModalHistory
{
    Q_OBJECT
    // The build id, which the program compares with its own before loading.
    Q_PLUGIN_METADATA(IID BRELVIK_HISTORY_MODULE_IID FILE "BuildId.json")
    Q_INTERFACES(HistoryModule)
};

#include "HistoryPlugin.moc"
