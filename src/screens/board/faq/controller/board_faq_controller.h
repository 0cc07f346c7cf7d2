#pragma once

#include "kit/controller.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QProperty>
#include <QString>
#include <QVariantMap>

#include <optional>

class TextFieldState;

// FAQs of the board: the list of the FAQ tab and the state of the FAQ dialog. Remote
// operations live one kind per source file.
class BoardFaqController : public Controller
{
    Q_OBJECT

public:
    explicit BoardFaqController(QObject *parent = nullptr);
    ~BoardFaqController() override;

    void onInit() override;
    void onClose() override;

    // Every FAQ row, by order ascending.
    QProperty<QList<QVariantMap>> faqList;
    // The listed row being edited; without an "id" the dialog adds a new FAQ.
    QProperty<QVariantMap> faq;
    QProperty<QString> visibility{QStringLiteral("public")};
    QProperty<QString> visibilityError;
    // Their errorText is the order, question and answer error.
    QPointer<TextFieldState> orderInput;
    QPointer<TextFieldState> questionInput;
    QPointer<TextFieldState> answerInput;

    std::optional<QVariant> faqId() const;
    bool isEditing() const { return faqId().has_value(); }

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
};
