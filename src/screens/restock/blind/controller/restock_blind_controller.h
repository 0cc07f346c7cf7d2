#pragma once

#include "screens/restock/blind/controller/blind_categories.h"
#include "screens/restock/blind/restock_blind_entry.h"
#include "screens/restock/blind/controller/restock_product_names.h"
#include "kit/state/choice_field_state.h"
#include "kit/state/controller.h"
#include "kit/state/field_table.h"
#include "kit/state/record_controller.h"
#include "kit/state/record_id.h"
#include "kit/state/text_field_state.h"

#include <QCoroTask>
#include <QList>
#include <QProperty>
#include <QString>
#include <QVariantMap>

#include <optional>

// The blind restock schedule: the list the blind tab shows and the form state of the restock
// dialog. Only restocks rows of type "blind" are read or written. The list, the record and
// their operations are the kit's record controller configured for those rows; the fields are
// one table.
class RestockBlindController : public Controller
{
    Q_OBJECT

public:
    explicit RestockBlindController(QObject *parent = nullptr);
    ~RestockBlindController() override;

    void onInit() override;

    // Rows of the last successful fetch, in restock order.
    QProperty<QList<QVariantMap>> restockBlindList;
    // The entry being edited; without an "id" the dialog adds a new one.
    QProperty<QVariantMap> restockBlind;
    // A code of blindCategories(), or whatever an edited row held.
    ChoiceFieldState *const selectedCategory = field<ChoiceFieldState>(QStringLiteral("combi"));
    // Their errorText is the name error and the date error.
    TextFieldState *const nameInput = field<TextFieldState>();
    TextFieldState *const dateInput = field<TextFieldState>();
    // The catalogue's names the dialog's name field offers for the chosen category.
    RestockProductNames *const productNames = new RestockProductNames(this);

    QProperty<QString> &categoryError() { return selectedCategory->errorText; }

    // The id of the entry being edited; empty while adding.
    QString restockBlindId() const { return recordId(restockBlind.value()); }
    bool isEditing() const { return m_records.recordId().has_value(); }

    void clearRestockBlind() { m_records.clear(); }
    // The row values {category, name, date} (trimmed), or nothing after marking the first bad field.
    std::optional<QVariantMap> checkInputData();

    QCoro::Task<bool> fetchRestockBlindList() { return m_records.fetchList(); }
    // Puts a listed entry into the form; reads nothing.
    void fetchRestockBlind(const QVariantMap &record) { m_records.load(record); }
    QCoro::Task<bool> insertRestockBlind() { return m_records.insert(); }
    QCoro::Task<bool> updateRestockBlind() { return m_records.update(); }
    QCoro::Task<bool> deleteRestockBlind() { return m_records.remove(); }

    static constexpr QStringView featureName = u"블라인드 재입고일정";

private:
    // In the order they are checked. A category outside the table selects nothing rather than
    // silently becoming another one; validation then asks for one.
    const FieldTable<RestockEntry> m_fields{
        {.member = &RestockEntry::category, .choice = selectedCategory, .choices = &blindCategories(),
         .fallback = QStringLiteral("combi"), .keepUnknownCode = true,
         .errorText = QStringLiteral("카테고리를 선택해주세요")},
        {.member = &RestockEntry::name, .state = nameInput, .errorText = QStringLiteral("제품명을 입력해주세요")},
        {.member = &RestockEntry::date, .state = dateInput, .errorText = QStringLiteral("재입고일정을 입력해주세요")},
    };
    RecordController m_records;
};
