#pragma once

#include <QPointer>
#include <QPropertyNotifier>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class RestockBlindController;

// Adds a blind restock entry, or changes or deletes the one in the controller's form state.
// The mode is fixed when the dialog is built: editing when the form holds a stored entry.
class RestockBlindAlertDialog : public QWidget
{
    Q_OBJECT

public:
    explicit RestockBlindAlertDialog(QWidget *parent = nullptr);

    // Shows the dialog over the window; a click outside does not close it.
    static void open();

    bool isEditing() const { return m_editing; }

    static constexpr int minContentWidth = 320;
    static constexpr int maxContentWidth = 400;

private:
    void styleCategoryBox();
    void showCategory();
    void submit();
    void remove();

    QPointer<RestockBlindController> m_controller;
    bool m_editing = false;
    QComboBox *m_categoryBox = nullptr;
    QLabel *m_categoryError = nullptr;
    QPropertyNotifier m_categoryWatch;
    QPropertyNotifier m_categoryErrorWatch;
};
