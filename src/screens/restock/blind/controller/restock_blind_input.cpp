/*
 * Checks the restock form field by field and returns either one error message or the row to store.
 */
#include "restock_blind_input.h"

#include "blind_categories.h"
#include "restock_columns.h"

using namespace Qt::StringLiterals;

RestockBlindInputCheck checkRestockBlindInput(const QString &category, const QString &name,
                                              const QString &date)
{
    RestockBlindInputCheck check;
    const QString trimmedName = name.trimmed();
    const QString trimmedDate = date.trimmed();
    // A category code not in blindCategories(), including an empty one, fails first, so name and
    // date are not checked until a listed category is chosen.
    if (!blindCategories().contains(category)) {
        check.categoryError = u"카테고리를 선택해주세요"_s;
    } else if (trimmedName.isEmpty()) {
        check.nameError = u"제품명을 입력해주세요"_s;
    } else if (trimmedDate.isEmpty()) {
        check.dateError = u"재입고일정을 입력해주세요"_s;
    } else {
        check.record = QVariantMap{
            {RestockColumns::category.toString(), category},
            {RestockColumns::name.toString(), trimmedName},
            {RestockColumns::date.toString(), trimmedDate},
        };
    }
    return check;
}
