#include "app/Splash.h"

TfrmSplash* frmSplash = nullptr;

void CloseSplash()
{
    if (frmSplash)
        frmSplash->close();
}
