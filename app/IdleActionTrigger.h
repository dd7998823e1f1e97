#pragma once
// Runs the main window's action update handlers when the program goes idle after
// something that can change what the commands may do: input, focus, activation and
// window events (seen through an application event filter), timer and queued-call
// events of other objects (a label window's tick, a bus call), and the program's own
// requests. Everything that arms it within one batch of events costs one run, made by
// a zero-time timer once the batch is handled. Nothing arms it while nothing happens:
// the handlers never poll.

#include <QObject>

#include <functional>

class QTimer;

class TIdleActionTrigger : public QObject {
    Q_OBJECT

public:
    // update: the handlers; runs on the thread the trigger lives on.
    TIdleActionTrigger(std::function<void()> update, QObject* parent);
    ~TIdleActionTrigger() override;
    TIdleActionTrigger(const TIdleActionTrigger&) = delete;
    TIdleActionTrigger& operator=(const TIdleActionTrigger&) = delete;

    // Asks for one run; calls before it happens add nothing. Any thread.
    void Arm();
    bool IsArmed() const;
    // How often the handlers ran.
    int GetRunCount() const { return m_iRuns; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Run();

    std::function<void()> m_Update;
    QTimer* m_pTimer = nullptr;
    int m_iRuns = 0;
    bool m_bRunning = false;
};
