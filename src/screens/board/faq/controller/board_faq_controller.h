#pragma once

#include "backend/table_query.h"
#include "kit/choice_field_state.h"
#include "kit/controller.h"
#include "kit/record_id.h"
#include "kit/text_field_state.h"

#include <QCoroTask>
#include <QList>
#include <QProperty>
#include <QString>
#include <QVariantMap>

#include <optional>

// FAQs of the board: the list of the FAQ tab and the state of the FAQ dialog. Remote
// operations live one kind per source file.
struct ListFetch;
class BoardFaqController : public Controller
{
    Q_OBJECT

public:
    explicit BoardFaqController(QObject *parent = nullptr);
    ~BoardFaqController() override;

    void onInit() override;

    // Every FAQ row, by order ascending.
    QProperty<QList<QVariantMap>> faqList;
    // The listed row being edited; without an "id" the dialog adds a new FAQ.
    QProperty<QVariantMap> faq;
    ChoiceFieldState *const visibility = field<ChoiceFieldState>(QStringLiteral("public"));
    // Their errorText is the order, question and answer error.
    TextFieldState *const orderInput = field<TextFieldState>();
    TextFieldState *const questionInput = field<TextFieldState>();
    TextFieldState *const answerInput = field<TextFieldState>();

    bool isEditing() const { return hasRecordId(faq.value()); }

    void clearFaq();
    // {visibility, order, question, answer}, or nothing after marking the first bad input.
    std::optional<QVariantMap> checkInputData();

    // Fetch
    QCoro::Task<bool> fetchFaqList();
    // No backend call: the dialog edits the listed row.
    void fetchFaq(const QVariantMap &row);
    // Insert
    QCoro::Task<bool> insertFaq();
    // Update
    QCoro::Task<bool> updateFaq();
    // Delete
    QCoro::Task<bool> deleteFaq();

    static constexpr QStringView featureName = u"자주묻는질문";

private:
    // The FAQ row of this record; throws when it has no id.
    static TableQuery rowQuery(const QVariantMap &record);

    // The list read, for the fetch and for reading again after a lost connection.
    ListFetch listFetch();
    // Keeps the list current with the changes colleagues make.
    void watchListChanges();
};
