#pragma once

#include "kit/controller.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QProperty>
#include <QString>
#include <QVariantMap>

#include <optional>

class TableQuery;
class TextFieldState;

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
    void onClose() override;

    // Rows of the last successful fetch, in restock order.
    QProperty<QList<QVariantMap>> restockBlindList;
    // The entry being edited; without an "id" the dialog adds a new one.
    QProperty<QVariantMap> restockBlind;
    // A code of blindCategories(), or whatever an edited row held.
    QProperty<QString> selectedCategory{QStringLiteral("combi")};
    QProperty<QString> categoryError;
    // Their errorText is the name error and the date error.
    QPointer<TextFieldState> nameInput;
    QPointer<TextFieldState> dateInput;

    // The id of the entry being edited; nothing while adding.
    std::optional<QVariant> restockBlindId() const;
    bool isEditing() const { return restockBlindId().has_value(); }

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

    // The blind row with this id; throws when there is none, which fails the operation.
    static TableQuery entryQuery(const std::optional<QVariant> &id);

    static constexpr QStringView featureName = u"블라인드 재입고일정";
    static constexpr QStringView restockType = u"blind";
};
