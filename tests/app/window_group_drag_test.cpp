// Dragging the main window's title panel moves the whole group.

#include "program_fixture.h"
#include "visual_form.h"

#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

class WindowGroupDrag : public ProgramTest {
protected:
    // The pointer at `screen`, while the panel still reports the spot it was
    // pressed at, as it does until the window manager has moved the window.
    void Pointer(QEvent::Type type, QPoint screen)
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(50, 10), QPointF(screen), Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(Main().TopPanel, &event);
    }
};

TEST_F(WindowGroupDrag, FollowsThePointerOnTheScreen)
{
    TMainForm &main = Start();
    main.VisualCheckBox->click();
    QWidget *visual = program->windows.VisualForm;
    const QPoint mainAt = main.pos();
    const QPoint visualAt = visual->pos();

    Pointer(QEvent::MouseButtonPress, {700, 320});
    Pointer(QEvent::MouseMove, {710, 325});
    Pointer(QEvent::MouseMove, {730, 305});
    Pointer(QEvent::MouseButtonRelease, {730, 305});
    EXPECT_EQ(main.pos(), mainAt + QPoint(30, -15));
    EXPECT_EQ(visual->pos(), visualAt + QPoint(30, -15));

    Pointer(QEvent::MouseMove, {800, 400});
    EXPECT_EQ(main.pos(), mainAt + QPoint(30, -15)) << "released";
}

} // namespace
