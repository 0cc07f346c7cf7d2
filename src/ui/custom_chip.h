#pragma once

#include <QLabel>

// A small pill-shaped status chip. color "primary" draws in the theme's primary colour, any
// other name (callers pass "default") in grey #9E9E9E: label and outline in that colour, the
// fill the same colour at 10 %.
class CustomChip : public QLabel
{
    Q_OBJECT

public:
    CustomChip(const QString &color, const QString &label, QWidget *parent = nullptr);

    QString colorName() const { return m_colorName; }
    QColor chipColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void applyColor();

    QString m_colorName;
};
