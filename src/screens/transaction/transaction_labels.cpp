/*
 * Holds the stored keys for transaction kinds, methods and partner types, and the Korean label
 * each choice list shows for a key.
 */
#include "screens/transaction/transaction_labels.h"

using namespace Qt::StringLiterals;

QString transactionDeposit() { return u"deposit"_s; }
QString transactionWithdrawal() { return u"withdrawal"_s; }
QString transactionMethodTransfer() { return u"transfer"_s; }
QString partnerTypeGuest() { return u"guest"_s; }
QString partnerTypeSupplier() { return u"supplier"_s; }

const ChoiceLabels &transactionKinds()
{
    static const ChoiceLabels kinds{{u"deposit"_s, u"입금"_s}, {u"withdrawal"_s, u"출금"_s}};
    return kinds;
}

const ChoiceLabels &transactionMethods()
{
    static const ChoiceLabels methods{
        {u"transfer"_s, u"계좌이체"_s}, {u"cash"_s, u"현금"_s}, {u"card"_s, u"카드"_s},
        {u"bill"_s, u"어음"_s},         {u"etc"_s, u"기타"_s},
    };
    return methods;
}

QString partnerTypeFor(const QString &kind)
{
    // Any kind other than withdrawal, including an empty or unknown one, maps to the guest type.
    return kind == transactionWithdrawal() ? partnerTypeSupplier() : partnerTypeGuest();
}
