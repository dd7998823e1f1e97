#pragma once
// Answers every message box shown while it lives with one answer and records what was
// shown: the texts, captions, icons and buttons, in order.

#include "platform/MessageBox.h"

#include <QStringList>

#include <vector>

namespace tvtest {

class TMessageCapture {
public:
    explicit TMessageCapture(int answer = mrOk)
    {
        SetMessageBoxHandler([this, answer](const QString& text, const QString& caption, TMsgIcon icon,
                                            int shownButtons) {
            texts << text;
            captions << caption;
            icons.push_back(icon);
            buttons.push_back(shownButtons);
            return answer;
        });
    }
    ~TMessageCapture() { SetMessageBoxHandler(nullptr); }
    TMessageCapture(const TMessageCapture&) = delete;
    TMessageCapture& operator=(const TMessageCapture&) = delete;

    QStringList texts;
    QStringList captions;
    std::vector<TMsgIcon> icons;
    std::vector<int> buttons;
};

}  // namespace tvtest
