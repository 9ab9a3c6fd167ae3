/*
 * Blocks the caller in a nested event loop until an event filter sees the window hide.
 */
#include "modal_loop.h"

#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

namespace {

class HideWatch : public QObject {
public:
    explicit HideWatch(QEventLoop &loop) : loop_(loop) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            loop_.quit();
        return false;
    }

private:
    QEventLoop &loop_;
};

} // namespace

void ShowModal(QWidget *window)
{
    QEventLoop loop;
    HideWatch watch(loop);
    const QPointer<QWidget> guarded(window);
    window->installEventFilter(&watch);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    // A window already hidden again has spent its quit() before exec(), which would then wait with
    // nothing to end it.
    if (window->isVisible())
        loop.exec();
    // The window may be destroyed inside the loop.
    if (guarded) {
        window->removeEventFilter(&watch);
        window->setWindowModality(Qt::NonModal);
    }
}
