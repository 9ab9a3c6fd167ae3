#pragma once
// Runs a function on the thread of a QObject and waits for it to return:
// the hand-over of a worker thread to the user-interface thread.
//
// The target thread must be running its event loop and must not itself be
// waiting for the caller, or both wait forever. `f` must not throw.

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <utility>

template <class F>
void CallOnUiThread(QObject *context, F &&f)
{
    // A blocking queued call into one's own thread would never be served.
    if (QThread::currentThread() == context->thread()) {
        std::forward<F>(f)();
        return;
    }
    QMetaObject::invokeMethod(context, std::forward<F>(f), Qt::BlockingQueuedConnection);
}
