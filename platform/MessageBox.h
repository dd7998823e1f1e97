#pragma once
// Message boxes without a widget dependency: the windowed program installs a handler
// that shows a real box; headless code and tests get the fallback, which prints the
// text on standard error and answers with the default button.

#include <QString>

#include <functional>

enum class TMsgIcon { Information, Warning, Error, Question };

// Buttons and answers as the class library numbers them.
enum TMsgButtons { mbOK = 0, mbOKCancel = 1, mbYesNoCancel = 3, mbYesNo = 4 };
// Added to the buttons: the second button is the default (a question whose safe
// answer is No).
constexpr int mbDefaultButton2 = 0x100;
// The buttons without the default flag.
constexpr int MsgButtonsOf(int buttons) { return buttons & 0xFF; }
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7 };

using TMessageBoxHandler = std::function<int(const QString& text, const QString& caption, TMsgIcon icon, int buttons)>;

void SetMessageBoxHandler(TMessageBoxHandler handler);
int ShowMessageBox(const QString& text, const QString& caption, TMsgIcon icon, int buttons = mbOK);
