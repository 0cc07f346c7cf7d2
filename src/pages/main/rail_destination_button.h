#pragma once

#include <QAbstractButton>
#include <QIcon>

// One destination of the rail: the icon over its label, the icon on a pill while selected.
class RailDestinationButton : public QAbstractButton
{
    Q_OBJECT

public:
    RailDestinationButton(const QString &label, const QString &outlinedIcon,
                          const QString &filledIcon, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    // Re-tints the icons for the current theme.
    void refreshColors();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString m_outlinedPath;
    QString m_filledPath;
    QIcon m_outlined;
    QIcon m_filled;
    bool m_hovered = false;
};
