#pragma once
// A one-line edit with a fixed input mask. Its text has one character per
// mask position, literals included, with a blank for every position not yet
// filled, so that a reader can check each position.

#include <QLineEdit>
#include <QString>

class MaskedEdit : public QLineEdit {
    Q_OBJECT
public:
    // `mask` in Qt's input mask syntax; '_' marks the unfilled positions on
    // screen.
    MaskedEdit(const QString &mask, const QString &text, QWidget *parent);

    // The text as shown, unfilled positions as blanks.
    QString Text() const;
    // Red or black text.
    void SetTextColour(const QColor &colour);
};
