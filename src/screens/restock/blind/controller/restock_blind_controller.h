#pragma once

#include "kit/choice_field_state.h"
#include "kit/controller.h"
#include "kit/text_field_state.h"

#include <QCoroTask>
#include <QList>
#include <QProperty>
#include <QString>
#include <QVariantMap>

#include <optional>

struct ListFetch;
class TableQuery;

// The blind restock schedule: the list the blind tab shows and the form state of the restock
// dialog. Only restocks rows of type "blind" are read or written. Remote operations live one
// kind per source file.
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

    QProperty<QString> &categoryError() { return selectedCategory->errorText; }

    // The id of the entry being edited; empty while adding.
    QString restockBlindId() const;
    bool isEditing() const { return !restockBlindId().isEmpty(); }

    void clearRestockBlind();
    // The row values {category, name, date} (trimmed), or nothing after marking the first bad field.
    std::optional<QVariantMap> checkInputData();

    // Fetch
    QCoro::Task<bool> fetchRestockBlindList();
    void fetchRestockBlind(const QVariantMap &record);
    // Insert
    QCoro::Task<bool> insertRestockBlind();
    // Update
    QCoro::Task<bool> updateRestockBlind();
    // Delete
    QCoro::Task<bool> deleteRestockBlind();

    // The blind row with this id; throws for an empty id, which fails the operation.
    static TableQuery entryQuery(const QString &id);

    static constexpr QStringView featureName = u"블라인드 재입고일정";
    static constexpr QStringView restockType = u"blind";

private:
    // The list read, for the fetch and for reading again after a lost connection.
    ListFetch listFetch();
    // Keeps the list current with the changes colleagues make.
    void watchListChanges();
};
