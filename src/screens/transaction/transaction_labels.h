#pragma once

#include "kit/state/choice_labels.h"

#include <QString>

// deposit "입금", withdrawal "출금".
const ChoiceLabels &transactionKinds();
// transfer "계좌이체", cash "현금", card "카드", bill "어음", etc "기타".
const ChoiceLabels &transactionMethods();

QString transactionDeposit();
QString transactionWithdrawal();
QString transactionMethodTransfer();
QString partnerTypeGuest();
QString partnerTypeSupplier();
// The partner kind a transaction kind is with: customers pay in, suppliers are paid.
QString partnerTypeFor(const QString &kind);
