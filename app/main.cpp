#include "CbrelvikApp.h"
#include "PrefetchedPages.h"

int main(int argc, char** argv)
{
    // The promotion pages are on their way while Qt starts and the dialog is
    // made; the start-up sequence takes them in its own order.
    PrefetchedPages::start();
    CbrelvikApp app(argc, argv);
    app.InitInstance();
    return 0;
}
