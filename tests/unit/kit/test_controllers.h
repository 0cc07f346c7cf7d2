/*
 * Test controllers whose onInit and onClose append "name:init" or "name:close" to one static list.
 * That list is shared by every JournalController subclass, so a test can read the order of
 * lifecycle calls across controllers. UnregisteredController adds nothing to Controller.
 */
#pragma once

#include "kit/state/controller.h"

#include <QStringList>

// Controllers that write their lifecycle into a shared journal.
class JournalController : public Controller
{
    Q_OBJECT

public:
    static QStringList &journal()
    {
        static QStringList entries;
        return entries;
    }
    void onInit() override { journal().append(name() + QStringLiteral(":init")); }
    void onClose() override { journal().append(name() + QStringLiteral(":close")); }
    virtual QString name() const = 0;
};

class AlphaController : public JournalController
{
    Q_OBJECT

public:
    QString name() const override { return QStringLiteral("alpha"); }
};

class BetaController : public JournalController
{
    Q_OBJECT

public:
    QString name() const override { return QStringLiteral("beta"); }
};

class UnregisteredController : public Controller
{
    Q_OBJECT
};
