/*
 * Wraps a line edit so that masked text reads back at full mask length.
 */
#include "masked_edit.h"

MaskedEdit::MaskedEdit(const QString &mask, const QString &text, QWidget *parent) : QLineEdit(parent)
{
    setInputMask(mask + ";_");
    setText(text);
}

QString MaskedEdit::Text() const
{
    // displayText() keeps the unfilled positions, while text() would drop them and shift the rest.
    QString text = displayText();
    text.replace(QLatin1Char('_'), QLatin1Char(' '));
    return text;
}

void MaskedEdit::SetTextColour(const QColor &colour)
{
    QPalette palette = this->palette();
    if (palette.color(QPalette::Text) == colour)
        return;
    palette.setColor(QPalette::Text, colour);
    setPalette(palette);
}
