#pragma once
// Steps that must lie apart in time, such as commands a receiver needs to
// take one by one, played by a timer of the window thread: nobody sleeps.
//
// A step runs its action after its pause, counted from the end of the step
// before. Cutting the sequence drops what is left, except the steps marked
// as ones that must run (closing a port, ending a recording): those run at
// once, in order.

#include <QObject>
#include <QTimer>

#include <deque>
#include <functional>

class CommandSequencer : public QObject {
    Q_OBJECT
public:
    using Action = std::function<void()>;

    explicit CommandSequencer(QObject *parent = nullptr);

    // Appends a step; the sequence starts at once if it was idle.
    void Then(int pauseMs, Action action, bool mustRun = false);
    void Cut();
    bool Busy() const { return !steps_.empty() || running_; }

private:
    struct Step {
        int pauseMs;
        Action action;
        bool mustRun;
    };

    void RunNext();
    void ArmForNext();

    std::deque<Step> steps_;
    QTimer timer_;
    bool running_ = false;
};
