#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

// How the branch picker of the guest form's delivery tab decides. Pure functions, so the rules
// can be read and tested as a table.
namespace DaesinBranchChoice {

// What choosing a branch stores: id (turned into text), code and branch, the empty text for
// any that is missing.
QVariantMap fromRow(const QVariantMap &branchRow);

// The branches offered for the text typed: every branch whose name contains it (case
// sensitive), in the list's order; all of them for an empty text. Positions in the list.
QList<int> options(const QString &text, const QList<QVariantMap> &branches);

struct Leave
{
    QVariantMap branch; // the choice after leaving the field
    QString text;       // what the field shows then
};

// When the field loses the focus:
// - empty text: the choice stays and its name shows again;
// - the chosen branch's name: the choice stays;
// - the name of exactly one branch of the list: that branch is chosen;
// - anything else: the field is emptied and nothing is chosen.
Leave onLeave(const QString &text, const QVariantMap &chosen, const QList<QVariantMap> &branches);

} // namespace DaesinBranchChoice
