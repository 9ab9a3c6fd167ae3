// The secret store where the desktop has none: every call answers on the
// event loop, with no password and a reason, and a store that goes with a
// call under way never answers it.

#include "secret_store.h"
#include "serve_events.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

class NoSecretService : public testing::Test {
protected:
    void SetUp() override
    {
        // No session bus to find a Secret Service on.
        busAddress_ = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/talvenor_test_bus");
    }
    void TearDown() override { qputenv("DBUS_SESSION_BUS_ADDRESS", busAddress_); }

    QByteArray busAddress_;
};

TEST_F(NoSecretService, LookupAndStoreAnswerWithTheReason)
{
    SecretStore store;
    bool looked = false, kept = false;
    std::optional<QString> password = QString("unset");
    QString lookupReason, storeReason;
    store.Lookup("ntrip://caster.example:2101/MOUNT", "user", [&](std::optional<QString> found, const QString &reason) {
        looked = true;
        password = found;
        lookupReason = reason;
    });
    store.Store("ntrip://caster.example:2101/MOUNT", "user", "secret", [&](const QString &reason) {
        kept = true;
        storeReason = reason;
    });
    EXPECT_FALSE(looked) << "answers come on the event loop, never at the call";
    ASSERT_TRUE(ServeEventsUntil([&] { return looked && kept; }));
    EXPECT_FALSE(password.has_value());
    EXPECT_FALSE(lookupReason.isEmpty());
    EXPECT_FALSE(storeReason.isEmpty());
}

TEST_F(NoSecretService, AStoreThatGoesAnswersNothing)
{
    bool answered = false;
    {
        SecretStore store;
        store.Lookup("ntrip://caster.example/MOUNT", "", [&](std::optional<QString>, const QString &) { answered = true; });
    }
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_FALSE(answered);
}

} // namespace
