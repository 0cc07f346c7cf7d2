#pragma once

#include "kit/widgets/searchable_table_tab.h"

#include <QPointer>
#include <QPropertyNotifier>

class ProductController;
class ProductTableModel;

// The products of one kind (블라인드 or 커튼) as a sortable table with a search by 전체 / 제품명 /
// 품번 / 분류 / 공장; a row opens the product form for editing.
class ProductTab : public SearchableTableTab
{
    Q_OBJECT

public:
    // kind: "blind" or "curtain"; names are built from the prefix ("productBlind").
    ProductTab(const QString &kind, const QString &namePrefix, QWidget *parent = nullptr);

    QString kind() const { return m_kind; }
    ProductTableModel *model() const { return m_model; }

    // Search field indexes (after "전체").
    enum SearchField { NameField, CodeField, CategoryField, SupplierField };
    static constexpr int tableMaxWidth = 1280;

protected:
    void openRow(const QVariantMap &record) override;

private:
    void rebuild();

    QString m_kind;
    QPointer<ProductController> m_controller;
    ProductTableModel *m_model = nullptr;
    QPropertyNotifier m_listWatch;
    QPropertyNotifier m_supplierWatch;
};
