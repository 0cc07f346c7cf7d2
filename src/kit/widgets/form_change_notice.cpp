/*
 * Shows a notice when a realtime change reaches the record the form edits. A delete shows the
 * deleted text and stops all further handling. An update shows the changed text unless its
 * updated_at matches the record's own. While the form's own write runs, the latest change is
 * parked in m_pending and is judged only when setWriting(false) is called.
 */
#include "kit/widgets/form_change_notice.h"

#include "backend/realtime_client.h"
#include "kit/state/record_id.h"
#include "kit/state/row_values.h"
#include "themes/color_scheme.h"
#include "themes/theme_mode.h"
#include "utils/parse_timestamp.h"

using namespace Qt::StringLiterals;

namespace {

const QString updatedAt = u"updated_at"_s;

// The same stamp, whether written with or without fractions and offset alike.
bool sameStamp(const QString &a, const QString &b)
{
    // Equal text needs no parsing. Otherwise both must parse and give the same instant, so
    // differing text that fails to parse counts as a change.
    if (a == b)
        return true;
    const std::optional<QDateTime> ta = parseTimestamp(a);
    const std::optional<QDateTime> tb = parseTimestamp(b);
    return ta && tb && *ta == *tb;
}

} // namespace

FormChangeNotice::FormChangeNotice(const QString &prefix, QWidget *parent) : QLabel(parent)
{
    setObjectName(prefix + u"ChangeNoticeLabel"_s);
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    // Error colour for the current theme mode, reapplied whenever the mode changes.
    const auto recolour = [this] {
        QPalette p = palette();
        p.setColor(QPalette::WindowText, colorScheme(ThemeMode::instance().mode()).error);
        setPalette(p);
    };
    recolour();
    connect(&ThemeMode::instance(), &ThemeMode::modeChanged, this, recolour);
    hide();
}

QString FormChangeNotice::changedText()
{
    return u"다른 사용자가 이 항목을 수정했습니다."_s;
}

QString FormChangeNotice::deletedText()
{
    return u"다른 사용자가 이 항목을 삭제했습니다."_s;
}

void FormChangeNotice::watch(const QString &table, std::function<QVariantMap()> record)
{
    m_record = std::move(record);
    RealtimeClient::instance().watch(table, this,
                                     [this](const RealtimeChange &change) { consider(change); });
}

void FormChangeNotice::setWriting(bool writing)
{
    m_writing = writing;
    if (writing || !m_pending)
        return;
    // Takes and clears the parked change, then rebuilds a minimal one from the record's id and the
    // parked updated_at, so consider judges it as if it had just arrived.
    const auto [deleted, stamp] = *std::exchange(m_pending, std::nullopt);
    RealtimeChange change;
    change.type = deleted ? RealtimeChange::Type::Delete : RealtimeChange::Type::Update;
    change.record = {{u"id"_s, recordId(m_record())}, {updatedAt, stamp}};
    change.oldRecord = {{u"id"_s, recordId(m_record())}};
    consider(change);
}

void FormChangeNotice::consider(const RealtimeChange &change)
{
    const QString id = recordId(m_record());
    // Ignored once deleted, when the record has no id, or when the change is for another record.
    if (m_deleted || id.isEmpty() || change.id().toString() != id)
        return;
    const bool deleted = change.type == RealtimeChange::Type::Delete;
    if (m_writing) {
        // Only the latest change is kept; a newer one overwrites the parked one.
        m_pending = std::pair(deleted, rowText(change.record, updatedAt));
        return;
    }
    if (deleted) {
        m_deleted = true;
        show(deletedText());
        return;
    }
    // Compared with the updated_at of the record as m_record gives it now.
    if (!sameStamp(rowText(change.record, updatedAt), rowText(m_record(), updatedAt)))
        show(changedText());
}

void FormChangeNotice::show(const QString &text)
{
    setText(text);
    setAccessibleName(text);
    setVisible(true);
}
