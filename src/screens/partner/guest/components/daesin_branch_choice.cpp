/*
 * Decides the branch picker over a list of branch rows, comparing branches only by the name
 * DaesinBranch::fromRow reads from each row.
 */
#include "screens/partner/guest/components/daesin_branch_choice.h"

#include "screens/partner/common/partner_records.h"

using namespace Qt::StringLiterals;

namespace {

QString nameOf(const QVariantMap &row)
{
    return DaesinBranch::fromRow(row).name;
}

} // namespace

namespace DaesinBranchChoice {

QVariantMap fromRow(const QVariantMap &branchRow)
{
    return DaesinBranch::fromRow(branchRow).toRow();
}

QList<int> options(const QString &text, const QList<QVariantMap> &branches)
{
    QList<int> found;
    // An empty text is contained in every name, so every position is returned.
    for (qsizetype i = 0; i < branches.size(); ++i) {
        if (nameOf(branches.at(i)).contains(text, Qt::CaseSensitive))
            found.append(int(i));
    }
    return found;
}

Leave onLeave(const QString &text, const QVariantMap &chosen, const QList<QVariantMap> &branches)
{
    const QString chosenName = nameOf(chosen);
    // An empty text or the chosen name keeps the current choice without scanning the list.
    if (text.isEmpty() || text == chosenName)
        return {chosen, chosenName};
    int match = -1;
    int matches = 0;
    for (qsizetype i = 0; i < branches.size(); ++i) {
        // The loop counts every exact match: two branches with the same name give 2, which ends in
        // no choice.
        if (nameOf(branches.at(i)) == text) {
            match = int(i);
            ++matches;
        }
    }
    if (matches == 1)
        return {fromRow(branches.at(match)), text};
    // The row of a default DaesinBranch stands for no choice, and the field is emptied.
    return {DaesinBranch().toRow(), QString()};
}

} // namespace DaesinBranchChoice
