#pragma once

#include <QObject>

// Base of every feature controller. The registry builds it on first lookup, then calls onInit;
// it calls onClose just before it deletes the controller (its owning page or dialog closed, or
// an explicit Registry::remove).
class Controller : public QObject
{
    Q_OBJECT

public:
    explicit Controller(QObject *parent = nullptr);
    ~Controller() override;

    virtual void onInit();
    virtual void onClose();
};
