#pragma once

#include <QFrame>
#include <QList>
#include <QString>

class QAbstractButton;

// The attachment list of the notice form: a thin grey frame with one row per file (its name,
// then a small remove button), rows separated by dividers. Clicking a name asks to open it.
class BoardNoticeFileList : public QFrame
{
    Q_OBJECT

public:
    explicit BoardNoticeFileList(QWidget *parent = nullptr);

    void setNames(const QStringList &names);
    QList<QAbstractButton *> openButtons() const { return m_open; }
    QList<QAbstractButton *> removeButtons() const { return m_remove; }

Q_SIGNALS:
    void openClicked(int index);
    void removeClicked(int index);

private:
    QList<QAbstractButton *> m_open;
    QList<QAbstractButton *> m_remove;
};
