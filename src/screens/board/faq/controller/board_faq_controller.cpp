/*
 * Sets up the FAQ controller's RecordController over table "faqs", ordered by the order column
 * ascending. The list and the record are bound to faqList and faq. Form filling and clearing go
 * through the field table m_fields. Validation goes through checkInputData.
 */
#include "screens/board/faq/controller/board_faq_controller.h"

#include "kit/state/bound_task.h"

// With keepFormOnRead set, list reads leave the dialog fields untouched.
BoardFaqController::BoardFaqController(QObject *parent)
    : Controller(parent),
      m_records(this, {
                          .feature = featureName.toString(),
                          .table = Faq::table(),
                          .order = {{Faq::orderKey(), true}},
                          .list = &faqList,
                          .record = &faq,
                          .checkInput = [this] { return checkInputData(); },
                          .fillForm = [this](const QVariantMap &row) { m_fields.fill(Faq::fromRow(row)); },
                          .clearForm = [this] { m_fields.clear(); },
                          .keepFormOnRead = true,
                      })
{}

BoardFaqController::~BoardFaqController() = default;

void BoardFaqController::onInit()
{
    // Subscribe, then read: no change can fall between the read and the subscription.
    m_records.watchList();
    // The fetch task is run tied to this controller's lifetime.
    runFor(this, fetchFaqList());
}

// The field table checks visibility, order, question and answer in that order and stops at the
// first bad input.
std::optional<QVariantMap> BoardFaqController::checkInputData()
{
    const std::optional<Faq> checked = m_fields.check();
    if (!checked)
        return std::nullopt;
    return checked->toRow();
}
