#pragma once

#include "kit/widgets/form_scaffold.h"

#include <QPropertyNotifier>

class ProductController;
class QComboBox;
class QLineEdit;

// Adds a product, or changes or deletes the one in the controller's form state ("상품 등록" /
// "상품 수정"). The kind chooses the category list; the price is grouped by thousands while it
// is typed; a piece ("개") is billed from 1; the factory is picked from the suppliers by name.
class ProductForm : public FormScaffold
{
    Q_OBJECT

public:
    explicit ProductForm(QWidget *parent = nullptr);

    // Shows the form over the window; a click outside does not close it.
    static void open();

    static constexpr int minContentWidth = 360;
    static constexpr int maxContentWidth = 440;

private:
    ProductForm(ProductController *controller, QWidget *parent);
    void fillCategories();
    void fillSuppliers();
    void followUnit();

    ProductController *m_controller = nullptr;
    QComboBox *m_category = nullptr;
    QComboBox *m_supplier = nullptr;
    QLineEdit *m_minQty = nullptr;
    QString m_shownKind;
    QPropertyNotifier m_kindWatch;
    QPropertyNotifier m_unitWatch;
    QPropertyNotifier m_supplierWatch;
};
