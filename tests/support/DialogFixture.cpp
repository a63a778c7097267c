/*
 * Sets the stage for the main dialog before it exists and clears it only once it is gone.
 */
#include "DialogFixture.h"

#include "Clock.h"
#include "PageSource.h"
#include "PrefetchedPages.h"

#include <QTest>

DialogFixture::DialogFixture(const QByteArray& log, const QByteArray& promoText, const QByteArray& link)
    : pages(promoText, link)
    , folder(log)
{
    Clock::setFixed(QDateTime(QDate(2011, 10, 15), QTime(7, 5, 12)));
    PageSource::use(&fetcher);
}

DialogFixture::~DialogFixture()
{
    // Members outlive this body, so the dialog is destroyed by hand while its fetcher and the
    // fixed clock are still in place.
    dlg.reset();
    PageSource::use(nullptr);
    Clock::reset();
}

CbrelvikDlg& DialogFixture::start()
{
    // As the program starts: the pages on their way while the dialog is made.
    PrefetchedPages::start();
    dlg = std::make_unique<CbrelvikDlg>();
    dlg->Prepare();
    dlg->show();
    if (!QTest::qWaitForWindowExposed(dlg.get()))
        qWarning("the main dialog was never exposed");
    return *dlg;
}
