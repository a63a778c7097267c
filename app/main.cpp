#include "CbrelvikApp.h"

int main(int argc, char** argv)
{
    CbrelvikApp app(argc, argv);
    app.InitInstance();
    return 0;
}
