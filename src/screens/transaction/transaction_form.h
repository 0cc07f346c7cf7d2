#pragma once

#include "kit/widgets/form_scaffold.h"

#include <QPropertyNotifier>

class QComboBox;
class QCompleter;
class QLabel;
class QLineEdit;
class QStandardItemModel;
class TransactionController;

// Adds a deposit or withdrawal, or changes or deletes the one in the controller's form state
// ("입출금 등록" / "입출금 수정"). The partner is picked from the customers (입금) or suppliers
// (출금) by typing part of a name, or typed freely; the amount is grouped by thousands while it is
// typed; a deposit from a listed customer may pay one of their orders (total and unpaid shown).
class TransactionForm : public FormScaffold
{
    Q_OBJECT

public:
    explicit TransactionForm(QWidget *parent = nullptr);

    // Shows the form over the window; a click outside does not close it.
    static void open();

    static constexpr int minContentWidth = 380;
    static constexpr int maxContentWidth = 480;

private:
    TransactionForm(TransactionController *controller, QWidget *parent);
    void fillPartners();
    void fillOrders();
    void showLink();

    TransactionController *m_controller = nullptr;
    QLineEdit *m_partner = nullptr;
    QCompleter *m_completer = nullptr;
    QStandardItemModel *m_partnerModel = nullptr;
    QLabel *m_linkLabel = nullptr;
    QComboBox *m_order = nullptr;
    QPropertyNotifier m_kindWatch;
    QPropertyNotifier m_guestWatch;
    QPropertyNotifier m_supplierWatch;
    QPropertyNotifier m_orderWatch;
    QPropertyNotifier m_partnerWatch;
};
