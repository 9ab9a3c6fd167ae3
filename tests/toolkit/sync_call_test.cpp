/*
 * Checks that CallOnUiThread runs a function on the thread of the given object and returns only
 * when it has run, whether the caller is on that thread or another.
 */
#include "sync_call.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QThread>

#include <atomic>
#include <thread>

TEST(CallOnUiThread, WorkerWaitsWhileTheUiThreadRunsTheCall)
{
    QObject uiObject;
    QEventLoop loop;
    std::atomic<bool> workerReturned{false};
    QThread *ranOn = nullptr;
    // Starts as true, so a call that never ran fails the check too.
    bool returnedBeforeCall = true;
    int value = 0;
    int valueSeenByWorker = -1;

    std::thread worker([&] {
        CallOnUiThread(&uiObject, [&] {
            ranOn = QThread::currentThread();
            returnedBeforeCall = workerReturned.load();
            value = 42;
        });
        workerReturned = true;
        valueSeenByWorker = value;
        // The worker gets here only after its call was served by the running loop, so the quit
        // cannot come before exec.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();

    EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());
    EXPECT_FALSE(returnedBeforeCall);
    EXPECT_EQ(valueSeenByWorker, 42);
}

TEST(CallOnUiThread, RunsDirectlyWhenAlreadyOnTheTargetThread)
{
    QObject uiObject;
    bool ran = false;
    CallOnUiThread(&uiObject, [&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(CallOnUiThread, ReachesAnObjectLivingInAnotherThread)
{
    QThread other;
    other.start();
    QObject resident;
    resident.moveToThread(&other);

    QThread *ranOn = nullptr;
    // The plain pointer can be read on the next line only because the call has finished by then.
    CallOnUiThread(&resident, [&] { ranOn = QThread::currentThread(); });
    EXPECT_EQ(ranOn, &other);

    // Back to this thread before it ends, so it can be destroyed here.
    CallOnUiThread(&resident, [&] { resident.moveToThread(QCoreApplication::instance()->thread()); });
    other.quit();
    other.wait();
}
