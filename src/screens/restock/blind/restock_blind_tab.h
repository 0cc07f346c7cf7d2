#pragma once

#include "kit/widgets/searchable_table_tab.h"

#include <QPointer>
#include <QPropertyNotifier>

class RestockBlindController;
class RestockBlindTableModel;

// The blind restock schedule as a table; a row opens the restock dialog for editing. The
// search row narrows the table to the product names that contain the searched text.
class RestockBlindTab : public SearchableTableTab
{
    Q_OBJECT

public:
    explicit RestockBlindTab(QWidget *parent = nullptr);

    static constexpr int searchRowMaxWidth = 400;
    static constexpr int tableMaxWidth = 720;

protected:
    void openRow(const QVariantMap &record) override;

private:
    void rebuild();
    void updateHighlight();

    QPointer<RestockBlindController> m_controller;
    RestockBlindTableModel *m_model = nullptr;
    QPropertyNotifier m_listWatch;
};
