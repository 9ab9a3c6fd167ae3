#pragma once
// Base of the program's small windows: a frameless tool window of fixed
// client size, filled by a raised bevel, with the toolkit font.

#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

class QLabel;

class ToolForm : public QWidget {
    Q_OBJECT
public:
    static inline const QColor BevelLight{255, 255, 255};
    static inline const QColor BevelShadow{128, 128, 128};
    static inline const QColor TitleBackground{192, 192, 192};
    static inline const QColor TitleText{0, 0, 255};
    static inline const QColor TitleBorder{0, 0, 0};

    explicit ToolForm(QSize clientSize, QWidget *parent = nullptr);

    // A title strip child at `geometry`: centred plain text (no mnemonics or
    // markup), single border, silver background, blue text.
    QLabel *MakeTitleStrip(const QString &caption, const QRect &geometry);

    // Schedules a paint and remembers it until a paint happens or
    // RepaintIfPending runs.
    void MarkDirty();
    // Paints now, but only when something was marked since the last paint.
    void RepaintIfPending();
    bool PaintPending() const { return paintPending_; }
    // While paints are held the window ignores updates (its children's too);
    // MarkDirty still records a change for Compose. Releasing paints the
    // whole window at once when it was held.
    void HoldPaints();
    void ReleasePaints();

protected:
    // Brings pictures that were only marked as out of date up to date, just
    // before a marked window paints (by RepaintIfPending or the event loop):
    // a window that several messages of one chunk change then draws once.
    virtual void Compose() {}
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool paintPending_ = false;
};
