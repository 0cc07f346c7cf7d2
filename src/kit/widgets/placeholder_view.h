#pragma once

#include <QWidget>

class QLabel;

// Stands in for a screen or tab that is not built yet: one centred text. The view is named
// `name`, its label `name + "Label"`; a pixel size of 0 keeps the theme's font size.
class PlaceholderView : public QWidget
{
    Q_OBJECT

public:
    PlaceholderView(const QString &text, const QString &name, int pixelSize = 0,
                    QWidget *parent = nullptr);

    QLabel *label() const { return m_label; }

private:
    QLabel *m_label;
};
