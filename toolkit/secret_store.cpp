/*
 * Looks up and stores passwords through libsecret's asynchronous calls and reports the outcome to
 * a callback. A call under way keeps its callback in a heap Request, which travels through C as
 * the data pointer and is deleted by the completion function. One cancellable belongs to the store
 * and is shared by its calls; the destructor cancels it, so a late completion cleans up without
 * answering. Without a GLib-served event loop, a call reports failure from a zero timer instead.
 */
#include "secret_store.h"

#include <QAbstractEventDispatcher>
#include <QTimer>

// GLib's headers use `signals` as a name, which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

namespace {

const SecretSchema &NetworkPasswordSchema()
{
    static const SecretSchema schema = {
        "org.talvenor.NetworkPassword",
        SECRET_SCHEMA_NONE,
        {{"address", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"user", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, {}}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return schema;
}

// libsecret answers on the GLib main loop: only Qt's GLib event dispatcher serves it.
bool GlibLoopServed()
{
    const QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    return dispatcher != nullptr && dispatcher->inherits("QEventDispatcherGlib");
}

QString Reason(GError *error)
{
    // Consumes the error: the message is copied before the error is freed, so the caller must not
    // free it again.
    const QString reason = error != nullptr ? QString::fromUtf8(error->message) : QStringLiteral("no secret store");
    if (error != nullptr)
        g_error_free(error);
    return reason;
}

const QString NoStore = QStringLiteral("no secret store on this desktop");

} // namespace

// One call under way: it outlives the store when the store goes first, and
// then answers nobody.
struct SecretStore::Request {
    GCancellable *cancellable;
    SecretStore::Found found;
    SecretStore::Kept kept;
};

SecretStore::SecretStore(QObject *parent) : QObject(parent), cancellable_(g_cancellable_new()) {}

SecretStore::~SecretStore()
{
    // Cancelling marks the pending requests, which hold their own references, so the object
    // outlives this unref while one is under way.
    g_cancellable_cancel(static_cast<GCancellable *>(cancellable_));
    g_object_unref(cancellable_);
}

SecretStore::Request *SecretStore::Begin()
{
    auto *request = new Request{static_cast<GCancellable *>(cancellable_), {}, {}};
    g_object_ref(request->cancellable);
    return request;
}

void SecretStore::Lookup(const QString &address, const QString &user, Found found)
{
    if (!GlibLoopServed()) {
        // The timer keeps the answer asynchronous, as on the normal path, and drops it if the
        // store is destroyed first.
        QTimer::singleShot(0, this, [found] { found(std::nullopt, NoStore); });
        return;
    }
    Request *request = Begin();
    request->found = std::move(found);
    secret_password_lookup(
        &NetworkPasswordSchema(), request->cancellable,
        [](GObject *, GAsyncResult *result, gpointer data) {
            auto *request = static_cast<Request *>(data);
            GError *error = nullptr;
            gchar *password = secret_password_lookup_finish(result, &error);
            // A result can be ready before the store is destroyed and delivered after, so the flag
            // decides and not the error.
            if (!g_cancellable_is_cancelled(request->cancellable)) {
                // A null password without an error means that no item matched.
                if (password != nullptr)
                    request->found(QString::fromUtf8(password), {});
                else
                    request->found(std::nullopt, error != nullptr ? Reason(error) : QStringLiteral("no password kept"));
            } else if (error != nullptr) {
                g_error_free(error);
            }
            // This wipes the text before freeing it and accepts null.
            secret_password_free(password);
            g_object_unref(request->cancellable);
            delete request;
        },
        request, "address", address.toUtf8().constData(), "user", user.toUtf8().constData(), nullptr);
}

void SecretStore::Store(const QString &address, const QString &user, const QString &password, Kept kept)
{
    if (!GlibLoopServed()) {
        QTimer::singleShot(0, this, [kept] { kept(NoStore); });
        return;
    }
    Request *request = Begin();
    request->kept = std::move(kept);
    // With a user the label ends in "user at address", without one in the address alone.
    const QByteArray label = ("Talvenor: " + (user.isEmpty() ? address : user + " at " + address)).toUtf8();
    // An item already kept for the same address and user is updated rather than added again.
    secret_password_store(
        &NetworkPasswordSchema(), SECRET_COLLECTION_DEFAULT, label.constData(), password.toUtf8().constData(),
        request->cancellable,
        [](GObject *, GAsyncResult *result, gpointer data) {
            auto *request = static_cast<Request *>(data);
            GError *error = nullptr;
            const bool stored = secret_password_store_finish(result, &error);
            if (!g_cancellable_is_cancelled(request->cancellable))
                request->kept(stored ? QString() : Reason(error));
            else if (error != nullptr)
                g_error_free(error);
            g_object_unref(request->cancellable);
            delete request;
        },
        request, "address", address.toUtf8().constData(), "user", user.toUtf8().constData(), nullptr);
}
