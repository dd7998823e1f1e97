/*
 * Passes each message box to the one handler kept for the process, or prints it and picks the
 * answer itself while none is set.
 */
#include "platform/MessageBox.h"

#include <cstdio>

static TMessageBoxHandler& Handler()
{
    static TMessageBoxHandler handler;
    return handler;
}

void SetMessageBoxHandler(TMessageBoxHandler handler) { Handler() = std::move(handler); }

int ShowMessageBox(const QString& text, const QString& caption, TMsgIcon icon, int buttons)
{
    if (Handler())
        return Handler()(text, caption, icon, buttons);
    std::fprintf(stderr, "%s: %s\n", caption.toLocal8Bit().constData(), text.toLocal8Bit().constData());
    // For mbYesNo with mbDefaultButton2, buttons is 0x104; masked it is 4, so the answer is mrNo.
    if ((buttons & mbDefaultButton2) && MsgButtonsOf(buttons) == mbYesNo)
        return mrNo;
    switch (MsgButtonsOf(buttons)) {
    case mbYesNo:
    case mbYesNoCancel: return mrYes;
    default: return mrOk;
    }
}
