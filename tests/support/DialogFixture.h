#pragma once

#include "CbrelvikDlg.h"
#include "LogFolderFixture.h"
#include "MessageBox.h"
#include "ModalHistory.h"
#include "PageFetcher.h"
#include "ProgramModules.h"
#include "PromoPagesFixture.h"

#include <QByteArray>

#include <memory>

// Everything the main dialog meets at start-up, made harmless and visible to
// a test: message boxes recorded, promotion pages on loopback, a log in a
// scratch folder, and the clock pinned at 07:05:12 on 15 October 2011. The
// page fetch and the history window are the linked ones, not modules.
class DialogFixture
{
public:
    explicit DialogFixture(const QByteArray& log = QByteArray(""), const QByteArray& promoText = QByteArray(),
                           const QByteArray& link = QByteArray());
    ~DialogFixture();
    DialogFixture(const DialogFixture&) = delete;
    DialogFixture& operator=(const DialogFixture&) = delete;

    bool ready() const { return pages.listening() && folder.isValid(); }
    // Makes the dialog, runs its start-up sequence and shows it.
    CbrelvikDlg& start();

    MessageBox::Recorder boxes;
    PageFetcher fetcher;
    ModalHistory history;
    ProgramModules::LinkedHistory linkedHistory{history};
    PromoPagesFixture pages;
    LogFolderFixture folder;
    std::unique_ptr<CbrelvikDlg> dlg;
};
