#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <utility>

class FieldState;

// Base of every feature controller. The registry builds it on first lookup, then calls onInit;
// when its owning page or dialog closes (or on an explicit Registry::remove) it releases the
// field states, calls onClose and deletes the controller.
class Controller : public QObject
{
    Q_OBJECT

public:
    explicit Controller(QObject *parent = nullptr);
    ~Controller() override;

    virtual void onInit();
    virtual void onClose();

    // Deletes every field state made by field(): bound widgets let go of them. Runs once,
    // before onClose; the controller itself is deleted right after.
    void releaseFields();

    // A field made by field() differs from what it last loaded: leaving its form asks first.
    // A controller whose form holds more than fields (attachments) adds those.
    virtual bool hasUnsavedChanges() const;

protected:
    // A form field's state owned by this controller, alive until releaseFields:
    // `TextFieldState *const nameInput = field<TextFieldState>();`
    template<typename State, typename... Args>
    State *field(Args &&...args)
    {
        auto *state = new State(std::forward<Args>(args)..., this);
        m_fields.append(state);
        return state;
    }

private:
    QList<QPointer<FieldState>> m_fields;
};
