#pragma once

#include <QAbstractButton>
#include <QString>

class QHBoxLayout;
class QLabel;

// The clickable row of a card in a CardListTab: its labels left to right (16 apart, 16 pixels
// in from the sides), a light shade while the pointer is over it and a stronger one while it
// has the focus. The labels let clicks through to the row; the row's accessible name is what
// it says, and pressing it (click, Space, or the accessible press) clicks it.
class CardListRow : public QAbstractButton
{
    Q_OBJECT

public:
    CardListRow(const QString &name, const QString &accessibleName, int verticalPadding,
                QWidget *parent = nullptr);

    // The leading column (a visibility label): at least 44 wide.
    QLabel *addLeading(const QString &name, const QString &text);
    // A label for the row's layout, clicks passing through; pixelSize 0 keeps the theme's size.
    QLabel *newLabel(const QString &name, const QString &text, int pixelSize = 0) const;
    QHBoxLayout *rowLayout() const { return m_row; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QHBoxLayout *m_row;
};
