/*
 * Makes a hidden window application-modal and shows it, leaving a self-removing event filter to
 * undo the modality.
 */
#include "modal_window.h"

#include <QEvent>
#include <QWidget>

namespace {

// Gives the window back its normal modality when it hides, then goes.
class ModalityReset : public QObject {
public:
    explicit ModalityReset(QWidget *window) : QObject(window) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide) {
            static_cast<QWidget *>(watched)->setWindowModality(Qt::NonModal);
            watched->removeEventFilter(this);
            // Deletion waits for the event loop, since this object is still handling the event.
            deleteLater();
        }
        return false;
    }
};

} // namespace

void ShowModal(QWidget *window)
{
    // A second call would otherwise stack another filter on the window.
    if (window->isVisible())
        return;
    window->setWindowModality(Qt::ApplicationModal);
    window->installEventFilter(new ModalityReset(window));
    window->show();
}
