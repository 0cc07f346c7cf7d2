#pragma once

#include <QLabel>
#include <QVariantMap>

#include <functional>
#include <optional>

struct RealtimeChange;

// The line above an edit form's fields saying that a colleague changed or deleted the record
// meanwhile. Hidden until then; what was typed is left alone. A change this form's own write
// made is not news: while the write runs changes wait, and an update whose updated_at is the
// one the form loaded changed nothing. Object name: <prefix>ChangeNoticeLabel.
class FormChangeNotice : public QLabel
{
    Q_OBJECT

public:
    FormChangeNotice(const QString &prefix, QWidget *parent = nullptr);

    // Watches the table for the record record() gives (read at each change).
    void watch(const QString &table, std::function<QVariantMap()> record);
    // A write of this form runs (true) or ended without closing it (false).
    void setWriting(bool writing);

    static QString changedText();
    static QString deletedText();

private:
    void consider(const RealtimeChange &change);
    void show(const QString &text);

    std::function<QVariantMap()> m_record;
    bool m_writing = false;
    bool m_deleted = false;
    // The latest change that arrived while a write ran: deleted, or the updated_at it carried.
    std::optional<std::pair<bool, QString>> m_pending;
};
