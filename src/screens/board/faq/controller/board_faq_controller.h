#pragma once

#include "screens/board/notice/controller/board_visibility.h"
#include "screens/board/faq/faq.h"
#include "kit/state/choice_field_state.h"
#include "kit/state/controller.h"
#include "kit/state/field_table.h"
#include "kit/state/record_controller.h"
#include "kit/state/text_field_state.h"

#include <QCoroTask>
#include <QList>
#include <QProperty>
#include <QString>
#include <QVariantMap>

#include <optional>

// FAQs of the board: the list of the FAQ tab and the state of the FAQ dialog. The list, the
// record and their operations are the kit's record controller configured for table "faqs"; the
// fields are one table.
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

    bool isEditing() const { return m_records.recordId().has_value(); }

    void clearFaq() { m_records.clear(); }
    // {visibility, order (qint64), question, answer}, or nothing after marking the first bad input.
    std::optional<QVariantMap> checkInputData();

    // Unlike the notice list, a read leaves the dialog's state alone.
    QCoro::Task<bool> fetchFaqList() { return m_records.fetchList(); }
    // No backend call: the dialog edits the listed row.
    void fetchFaq(const QVariantMap &row) { m_records.load(row); }
    QCoro::Task<bool> insertFaq() { return m_records.insert(); }
    QCoro::Task<bool> updateFaq() { return m_records.update(); }
    QCoro::Task<bool> deleteFaq() { return m_records.remove(); }

    static constexpr QStringView featureName = u"자주묻는질문";

private:
    // In the order they are checked. A stored visibility outside the list opens as "public".
    const FieldTable<Faq> m_fields{
        {.member = &Faq::visibility, .choice = visibility, .choices = &boardVisibilities(),
         .fallback = QStringLiteral("public"), .errorText = QStringLiteral("분류를 선택해주세요.")},
        {.member = &Faq::order, .state = orderInput, .errorText = QStringLiteral("올바른 순서를 입력해주세요."),
         .accepts = [](const QString &text) { return parseFaqOrder(text).has_value(); }},
        {.member = &Faq::question, .state = questionInput, .errorText = QStringLiteral("질문을 입력해주세요")},
        {.member = &Faq::answer, .state = answerInput, .errorText = QStringLiteral("답변을 입력해주세요")},
    };
    RecordController m_records;
};
