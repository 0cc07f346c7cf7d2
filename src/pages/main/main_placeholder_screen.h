#pragma once

#include <QWidget>

// Stands in for a feature screen that has not landed yet: its label, centred.
class MainPlaceholderScreen : public QWidget
{
    Q_OBJECT

public:
    explicit MainPlaceholderScreen(const QString &label, QWidget *parent = nullptr);
};
